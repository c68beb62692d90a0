/*
 * Writes four floats into a caller-owned VEC4F and returns that same pointer.
 */
#include "graphics/draw/float4.h"

namespace vorna {

VEC4F* MakeFloat4(VEC4F* record, float x, float y, float z, float w) {
    *record = VEC4F{x, y, z, w};
    return record;
}

}  // namespace vorna
