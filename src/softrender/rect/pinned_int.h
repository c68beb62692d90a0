// Positions pinned to the int range. Positions and sizes are ints; their sums and differences, formed
// in 64 bits, and float positions leave the int range only far from every draw target, where a value
// pinned to the range's nearest end clips exactly as the true one would.
#pragma once

#include <cstdint>

namespace vorna {

// The value, or the nearest end of the int range.
std::int32_t PinToInt(std::int64_t value);

// The float held inside the range whose values convert to int, so that a back end may still truncate
// it. NaN is no position: callers refuse it before they get here (it comes back unchanged).
float PinFloatToIntRange(float value);

// PinFloatToIntRange truncated toward zero (NaN gives 0).
std::int32_t TruncateToPinnedInt(float value);

}  // namespace vorna
