/*
 * 4 x 4 matrix identity, product, transpose and inverse on MAT4F. Product and transpose are built
 * in a local matrix before *out is written, so out may alias an input. The inverse is the adjugate
 * over the determinant, using cofactors computed with double-precision products, and it refuses
 * near-singular matrices.
 */
#include "graphics/math/matrix_ops.h"

#include <cmath>

namespace vorna {

namespace {

// Determinants strictly between -1e-7 and 1e-7 count as singular.
constexpr float kSingularDeterminant = 1e-7f;

// The signed 3 x 3 minor of element (row, col), its products of three elements in double precision.
double Cofactor(const MAT4F& a, int row, int col) {
    // Lists the rows and columns left after removing (row, col): row 0 and col 2 give rows {1, 2,
    // 3} and cols {0, 1, 3}.
    int rows[3];
    int cols[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row) rows[r++] = i;
        if (i != col) cols[c++] = i;
    }
    const auto e = [&](int r, int c) { return static_cast<double>(a.m[rows[r]][cols[c]]); };
    const double minor = e(0, 0) * e(1, 1) * e(2, 2) + e(0, 1) * e(1, 2) * e(2, 0) +
                         e(0, 2) * e(1, 0) * e(2, 1) - e(0, 2) * e(1, 1) * e(2, 0) -
                         e(0, 0) * e(1, 2) * e(2, 1) - e(0, 1) * e(1, 0) * e(2, 2);
    return ((row + col) % 2 == 0) ? minor : -minor;
}

}  // namespace

int LoadIdentityMatrix(MAT4F* out) {
    *out = MAT4F{};
    for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
    return 0;
}

int MultiplyMatrices(MAT4F* out, const MAT4F* a, const MAT4F* b) {
    if (out == nullptr) return 0;
    MAT4F product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            product.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                              a->m[r][3] * b->m[3][c];
        }
    }
    *out = product;
    return 0;
}

int TransposeMatrix(MAT4F* out, const MAT4F* in) {
    MAT4F transposed;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) transposed.m[r][c] = in->m[c][r];
    }
    *out = transposed;
    return 0;
}

int InvertMatrix(MAT4F* out, const MAT4F* in) {
    double sum = 0.0;
    // Laplace expansion along row 0. The determinant is cast to float before the singular test.
    for (int c = 0; c < 4; ++c) sum += in->m[0][c] * Cofactor(*in, 0, c);
    const float det = static_cast<float>(sum);
    if (det > -kSingularDeterminant && det < kSingularDeterminant) return -1;
    MAT4F inverse;
    for (int r = 0; r < 4; ++r) {
        // Cofactor(c, r) with the indices swapped gives the transposed cofactor matrix, the
        // adjugate.
        for (int c = 0; c < 4; ++c) inverse.m[r][c] = static_cast<float>(Cofactor(*in, c, r) / det);
    }
    *out = inverse;
    return 0;
}

}  // namespace vorna
