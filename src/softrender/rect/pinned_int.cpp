#include "softrender/rect/pinned_int.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna {

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
// The float ends of the int range: -2^31 is exact, and 2^31 - 128, the largest float below 2^31, is the
// highest one that still converts.
constexpr float kLowestF = static_cast<float>(kLowest);
constexpr float kHighestF = 2147483520.0f;

}  // namespace

std::int32_t PinToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kLowest, kHighest));
}

float PinFloatToIntRange(float value) {
    if (std::isnan(value)) return value;
    return std::clamp(value, kLowestF, kHighestF);
}

std::int32_t TruncateToPinnedInt(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(PinFloatToIntRange(value));
}

}  // namespace vorna
