// How the frame buffer blends in each blend mode: destination and source factors, the texture-stage
// variant the mode needs, and the blend operation.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kNotSet = -1;

struct BLENDTABLEROW {
    std::int32_t destination;
    std::int32_t source;
    std::int32_t
        variant;  // 0 plain, 1 fade towards the texture factor, 2 inverted colour, 3 brightness times four
    std::int32_t op;
};

// The row of a blend mode; subtraction takes its reverse-subtract row on a device that has the operation.
// Null for a value outside the blend modes 0..15.
const BLENDTABLEROW* FindBlendRow(int mode, int reverseSubtract);
// Every mode blends except BLENDING_OPAQUE and the unused mode 6.
bool ModeBlends(int mode);

}  // namespace vorna
