// 4 x 4 float matrices: identity, product, transpose and inverse.
#pragma once

#include "graphics/math/math_types.h"

namespace vorna {

int LoadIdentityMatrix(MAT4F* out);
// out = a x b; out may be a or b, every input is read first. A null out does nothing. Returns 0.
int MultiplyMatrices(MAT4F* out, const MAT4F* a, const MAT4F* b);
// out may be in. Returns 0.
int TransposeMatrix(MAT4F* out, const MAT4F* in);
// Inverse by cofactors; -1 with out untouched when |det| < 1e-7.
int InvertMatrix(MAT4F* out, const MAT4F* in);

}  // namespace vorna
