// Vector, plane and point-transform operations of the 3D side. No operation guards against a zero
// length: normalising a zero vector gives not-a-number components.
#pragma once

#include "graphics/math/math_types.h"

namespace vorna {

// out = in / |in|; out may be in.
VEC3F* NormalizeVector(VEC3F* out, const VEC3F* in);
VEC3F* MakeNormalizedVector(VEC3F* out, float x, float y, float z);
float ComputeDotProduct(const VEC3F* a, const VEC3F* b);
// (a, b, c) = normal / |normal|, d = -(point . (a, b, c)).
PLANE4F* BuildPlaneFromPointNormal(PLANE4F* out, const VEC3F* point, const VEC3F* normal);

// out = (in, 1) x m, first three components. Returns 0.
int ApplyMatrixToPoint(VEC3F* out, const VEC3F* in, const MAT4F* m);
VEC3F* TransformPointByMatrix(VEC3F* out, const VEC3F* in, const MAT4F* m);
// out = in x the upper-left 3 x 3 of m: a direction, so no translation.
VEC3F* TransformDirectionByMatrix(VEC3F* out, const VEC3F* in, const MAT4F* m);
// (out, wOut) = (in, wIn) x m; every input is read before anything is written. Returns 0.
int ApplyMatrixToVec4(VEC3F* out, float* wOut, const VEC3F* in, const float* wIn, const MAT4F* m);

}  // namespace vorna
