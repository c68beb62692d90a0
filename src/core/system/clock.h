// The engine's two clocks: milliseconds from the multimedia timer, microseconds from the performance
// counter chosen at start-up (or the multimedia timer when it was not chosen).
#pragma once

#include <cstdint>

namespace vorna {

// The multimedia timer masked to 31 bits, so never negative; -1 when the multimedia library is not
// bound. Take differences with plain subtraction and mask them with kMillisecondClockMask.
std::int32_t GetMillisecondClock();
inline constexpr std::int32_t kMillisecondClockMask = 0x7FFFFFFF;

// All bits set when neither the counter nor the multimedia timer is available.
std::uint64_t GetMicrosecondClock();
inline constexpr std::uint64_t kNoMicrosecondClock = ~std::uint64_t{0};

// Where the microsecond clock reads the performance counter (the system's by default); for tests that
// need a counter of their own. Returns the previous source; null restores the system's.
using PerformanceCounterSource = std::uint64_t (*)();
PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source);

}  // namespace vorna
