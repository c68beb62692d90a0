// Four floats as one record, the form in which shader constants are handed over.
#pragma once

#include "graphics/math/math_types.h"

namespace vorna {

// Fills record with the four floats in order and returns it.
VEC4F* MakeFloat4(VEC4F* record, float x, float y, float z, float w);

}  // namespace vorna
