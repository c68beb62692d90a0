/*
 * Checks the matrix and vector helpers against hand-worked numbers. The builders and the inverse
 * must return -1 on degenerate input and leave the output untouched. With a negative aspect, the
 * builders take it from the size given to SetMathScreenSize, or use 0.75 when that size is zero;
 * that size is shared state, so the test that sets it puts it back to zero. Multiplication,
 * transposition and the vec4 transform are also run with the output aliasing an input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/math/vector_ops.h"

namespace vorna {
namespace {

// Fills m[r][c] with start + 4r + c, so Sequence(1) holds 1..16; each row is the one above plus 4,
// which makes the matrix singular.
MAT4F Sequence(float start) {
    MAT4F m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m.m[r][c] = start + static_cast<float>(r * 4 + c);
    }
    return m;
}

// Checks all sixteen entries; a tolerance of 0 demands exact equality, and each failure names its
// row and column.
void ExpectMatrixNear(const MAT4F& expected, const MAT4F& actual, float tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tolerance) << r << "," << c;
    }
}

TEST(MatrixTest, PerspectiveMatchesWorkedValues) {
    MAT4F m;
    ASSERT_EQ(0, BuildPerspectiveMatrix(&m, 1.0471976f, 10.0f, 10000.0f, 0.75f));
    EXPECT_NEAR(1.7320508f, m.m[1][1], 1e-5f);
    EXPECT_NEAR(1.2990381f, m.m[0][0], 1e-5f);
    EXPECT_NEAR(10000.0f / 9990.0f, m.m[2][2], 1e-6f);
    EXPECT_EQ(1.0f, m.m[2][3]);
    EXPECT_NEAR(-10000.0f / 9990.0f * 10.0f, m.m[3][2], 1e-4f);
    EXPECT_EQ(0.0f, m.m[3][3]);
}

// Each failing call hits a different degenerate case: near equal to far, a zero field of view, an
// orthographic near equal to far, a singular matrix and a zero row.
TEST(MatrixTest, DegenerateBuildersFailAndKeepTheOutput) {
    const MAT4F before = Sequence(1.0f);
    MAT4F m = before;
    EXPECT_EQ(-1, BuildPerspectiveMatrix(&m, 1.0f, 10.0f, 10.0f, 0.75f));
    EXPECT_EQ(-1, BuildPerspectiveMatrix(&m, 0.0f, 1.0f, 10.0f, 0.75f));
    EXPECT_EQ(-1, BuildOrthographicMatrix(&m, 480.0f, 5.0f, 5.0f, 0.75f));
    EXPECT_EQ(-1, InvertMatrix(&m, &before));  // rows of a sequence are linearly dependent
    MAT4F zeroRow = before;
    for (float& v : zeroRow.m[2]) v = 0.0f;
    EXPECT_EQ(-1, InvertMatrix(&m, &zeroRow));
    ExpectMatrixNear(before, m, 0.0f);
}

// With a zero screen size the aspect falls back to 0.75; with 400x100 it becomes 100/400 = 0.25.
// The orthographic case expects 2/400 across and 1/(10 - 0) = 0.1 in depth.
TEST(MatrixTest, NegativeAspectTakesTheScreenOrTheFallback) {
    MAT4F m;
    SetMathScreenSize(0, 0);
    ASSERT_EQ(0, BuildPerspectiveMatrix(&m, 1.0471976f, 1.0f, 100.0f, -1.0f));
    EXPECT_NEAR(1.7320508f * 0.75f, m.m[0][0], 1e-5f);
    SetMathScreenSize(400, 100);
    ASSERT_EQ(0, BuildPerspectiveMatrix(&m, 1.0471976f, 1.0f, 100.0f, -1.0f));
    EXPECT_NEAR(1.7320508f * 0.25f, m.m[0][0], 1e-5f);
    ASSERT_EQ(0, BuildOrthographicMatrix(&m, 100.0f, 0.0f, 10.0f, -1.0f));
    EXPECT_NEAR(2.0f / 400.0f, m.m[0][0], 1e-7f);
    EXPECT_NEAR(0.1f, m.m[2][2], 1e-7f);
    SetMathScreenSize(0, 0);
}

TEST(MatrixTest, MultiplyInPlaceAndInverse) {
    MAT4F a;
    LoadIdentityMatrix(&a);
    a.m[0][1] = 2.0f;
    a.m[3][0] = 5.0f;
    a.m[2][2] = 4.0f;
    MAT4F b;
    BuildViewportMatrix(&b, 320.0f, 240.0f, 640.0f, 480.0f);
    MAT4F expected;
    MultiplyMatrices(&expected, &a, &b);
    MAT4F inPlace = a;
    // The output aliases the first input, and the result must still match the separate product
    // exactly.
    MultiplyMatrices(&inPlace, &inPlace, &b);
    ExpectMatrixNear(expected, inPlace, 0.0f);

    MAT4F inverse;
    ASSERT_EQ(0, InvertMatrix(&inverse, &expected));
    MAT4F product;
    MultiplyMatrices(&product, &expected, &inverse);
    MAT4F identity;
    LoadIdentityMatrix(&identity);
    ExpectMatrixNear(identity, product, 1e-5f);

    MAT4F t = Sequence(0.0f);
    // In Sequence(0), m[0][1] is 1 and m[1][0] is 4, so after the in-place transpose they swap.
    TransposeMatrix(&t, &t);
    EXPECT_EQ(4.0f, t.m[0][1]);
    EXPECT_EQ(1.0f, t.m[1][0]);
    // A null output is not treated as a failure.
    EXPECT_EQ(0, MultiplyMatrices(nullptr, &a, &b));
}

// The eye sits 10 units behind the target on z. The view maps the eye to the origin and the target
// to z = 10, and a point one unit to the right lands at x = +1, which shows the axes are not
// mirrored.
TEST(MatrixTest, LookAtMovesTheEyeToTheOriginFacingPlusZ) {
    const VEC3F eye{1.0f, 2.0f, -10.0f};
    const VEC3F target{1.0f, 2.0f, 0.0f};
    const VEC3F up{0.0f, 1.0f, 0.0f};
    MAT4F view;
    ASSERT_EQ(0, BuildLookAtMatrix(&view, &eye, &target, &up));
    VEC3F p;
    TransformPointByMatrix(&p, &eye, &view);
    EXPECT_NEAR(0.0f, p.x, 1e-5f);
    EXPECT_NEAR(0.0f, p.y, 1e-5f);
    EXPECT_NEAR(0.0f, p.z, 1e-5f);
    TransformPointByMatrix(&p, &target, &view);
    EXPECT_NEAR(10.0f, p.z, 1e-5f);
    const VEC3F right{2.0f, 2.0f, -10.0f};
    TransformPointByMatrix(&p, &right, &view);
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
}

TEST(VectorTest, TransformsAndPlanes) {
    MAT4F m;
    LoadIdentityMatrix(&m);
    m.m[0][0] = 2.0f;
    m.m[3][0] = 10.0f;
    m.m[3][3] = 3.0f;
    const VEC3F v{1.0f, 1.0f, 1.0f};
    VEC3F out;
    // 12 = 1 * 2 + 10 from the translation row; the w of 3 does not divide the result.
    EXPECT_EQ(0, ApplyMatrixToPoint(&out, &v, &m));
    EXPECT_EQ(12.0f, out.x);
    // A direction ignores the translation row, leaving only 1 * 2.
    TransformDirectionByMatrix(&out, &v, &m);
    EXPECT_EQ(2.0f, out.x);

    VEC3F shared{1.0f, 0.0f, 0.0f};
    float w = 2.0f;
    // Input and output alias each other: x = 1 * 2 + 2 * 10 = 22 and w = 2 * 3 = 6.
    EXPECT_EQ(0, ApplyMatrixToVec4(&shared, &w, &shared, &w, &m));
    EXPECT_EQ(22.0f, shared.x);
    EXPECT_EQ(6.0f, w);

    VEC3F n;
    MakeNormalizedVector(&n, 3.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(0.6f, n.x);
    EXPECT_FLOAT_EQ(0.8f, n.z);
    const VEC3F point{0.0f, 5.0f, 0.0f};
    const VEC3F normal{0.0f, 2.0f, 0.0f};
    PLANE4F plane;
    // The normal (0,2,0) is normalised to b = 1, and d = -(n dot point) = -5.
    BuildPlaneFromPointNormal(&plane, &point, &normal);
    EXPECT_FLOAT_EQ(1.0f, plane.b);
    EXPECT_FLOAT_EQ(-5.0f, plane.d);
}

}  // namespace
}  // namespace vorna
