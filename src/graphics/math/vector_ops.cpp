/*
 * Vector, plane and matrix-times-point operations on VEC3F, with matrices applied to row vectors
 * from the left. Each function builds its result from values read first, so out may alias in. A
 * point gets w = 1 and keeps the translation row, a direction drops it, and the 4-component form
 * takes and returns w without any divide.
 */
#include "graphics/math/vector_ops.h"

#include <cmath>

namespace vorna {

// A zero-length input divides by zero and gives NaN components.
VEC3F* NormalizeVector(VEC3F* out, const VEC3F* in) {
    const float length = std::sqrt(in->x * in->x + in->y * in->y + in->z * in->z);
    *out = VEC3F{in->x / length, in->y / length, in->z / length};
    return out;
}

VEC3F* MakeNormalizedVector(VEC3F* out, float x, float y, float z) {
    const VEC3F v{x, y, z};
    return NormalizeVector(out, &v);
}

float ComputeDotProduct(const VEC3F* a, const VEC3F* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// d = -(point · unit), so the given point satisfies the plane equation.
PLANE4F* BuildPlaneFromPointNormal(PLANE4F* out, const VEC3F* point, const VEC3F* normal) {
    VEC3F unit;
    NormalizeVector(&unit, normal);
    *out = PLANE4F{unit.x, unit.y, unit.z, -ComputeDotProduct(point, &unit)};
    return out;
}

// The same transform as TransformPointByMatrix, returning 0 instead of out.
int ApplyMatrixToPoint(VEC3F* out, const VEC3F* in, const MAT4F* m) {
    TransformPointByMatrix(out, in, m);
    return 0;
}

// The implied w = 1 adds row 3, the translation. The result's w is neither computed nor divided
// out.
VEC3F* TransformPointByMatrix(VEC3F* out, const VEC3F* in, const MAT4F* m) {
    const float v[4] = {in->x, in->y, in->z, 1.0f};
    float r[3];
    for (int c = 0; c < 3; ++c)
        r[c] = v[0] * m->m[0][c] + v[1] * m->m[1][c] + v[2] * m->m[2][c] + v[3] * m->m[3][c];
    *out = VEC3F{r[0], r[1], r[2]};
    return out;
}

VEC3F* TransformDirectionByMatrix(VEC3F* out, const VEC3F* in, const MAT4F* m) {
    const float v[3] = {in->x, in->y, in->z};
    float r[3];
    for (int c = 0; c < 3; ++c) r[c] = v[0] * m->m[0][c] + v[1] * m->m[1][c] + v[2] * m->m[2][c];
    *out = VEC3F{r[0], r[1], r[2]};
    return out;
}

// wIn is copied along with in before anything is written, so out, wOut and the inputs may overlap.
int ApplyMatrixToVec4(VEC3F* out, float* wOut, const VEC3F* in, const float* wIn, const MAT4F* m) {
    const float v[4] = {in->x, in->y, in->z, *wIn};
    float r[4];
    for (int c = 0; c < 4; ++c) {
        r[c] = v[0] * m->m[0][c] + v[1] * m->m[1][c] + v[2] * m->m[2][c] + v[3] * m->m[3][c];
    }
    *out = VEC3F{r[0], r[1], r[2]};
    *wOut = r[3];
    return 0;
}

}  // namespace vorna
