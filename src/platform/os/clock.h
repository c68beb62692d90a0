// The system's clocks: a millisecond tick that wraps at 2^32 like the multimedia timer, and a
// high-resolution counter with its frequency.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t TickMilliseconds();
// A monotonic counter and its ticks per second (never 0).
std::uint64_t PerformanceCounter();
std::uint64_t PerformanceFrequency();

struct DateTime {
    int year, month, day, hour, minute, second, milliseconds;
};

DateTime LocalDateTime();
// A file time (100 ns units since 1601-01-01 UTC) as local date and time.
DateTime FileTimeToLocalDateTime(std::uint64_t fileTime);
// Seconds since the Unix epoch (with nanoseconds) as a file time.
std::uint64_t UnixTimeToFileTime(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace plat
