// The multimedia timer library's clock: a millisecond time that wraps at 2^32 and the timer period the
// system is asked to keep.
#pragma once

#include <cstdint>

namespace plat {

struct TimeCaps {
    std::uint32_t periodMin;  // ms
    std::uint32_t periodMax;  // ms
};

inline constexpr std::uint32_t kTimerNoError = 0;
inline constexpr std::uint32_t kTimerNoCanDo = 97;
inline constexpr std::uint32_t kTimerPeriodMin = 1;
inline constexpr std::uint32_t kTimerPeriodMax = 1000000;

std::uint32_t TimeGetTime();
// kTimerNoCanDo for a period outside [kTimerPeriodMin, kTimerPeriodMax]; every begin needs an end.
std::uint32_t TimeBeginPeriod(std::uint32_t periodMs);
std::uint32_t TimeEndPeriod(std::uint32_t periodMs);
// Fills caps when size holds the record; kTimerNoCanDo otherwise.
std::uint32_t TimeGetDevCaps(TimeCaps* caps, std::uint32_t size);

}  // namespace plat
