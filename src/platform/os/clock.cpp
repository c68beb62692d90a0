/*
 * Converts the system's monotonic and real-time clocks into the engine's forms: a wrapping 32-bit
 * millisecond tick, a nanosecond counter, and calendar dates. File times are moved between the
 * 1601 and 1970 epochs in 100 ns units, and dates come from localtime_r.
 */
#include "platform/os/clock.h"

#include <ctime>

namespace plat {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;
constexpr std::int64_t kNanosecondsPerFileTimeUnit = 100;
// Seconds from 1601-01-01 (the file-time epoch) to 1970-01-01.
constexpr std::int64_t kFileTimeEpochToUnixEpoch = 11644473600;

timespec MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

DateTime ToLocalDateTime(std::time_t seconds, int milliseconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec,     milliseconds};
}

}  // namespace

std::uint32_t TickMilliseconds() {
    const timespec now = MonotonicNow();
    // The 64-bit sum is cut to its low 32 bits, so the tick returns to 0 after 2^32 ms, about 49.7
    // days.
    const std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::uint64_t PerformanceCounter() {
    const timespec now = MonotonicNow();
    return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec);
}

// The counter counts nanoseconds, so its frequency is a fixed 10^9.
std::uint64_t PerformanceFrequency() {
    return kNanosecondsPerSecond;
}

DateTime LocalDateTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return ToLocalDateTime(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

DateTime FileTimeToLocalDateTime(std::uint64_t fileTime) {
    const auto units = static_cast<std::int64_t>(fileTime / kFileTimeUnitsPerSecond);
    const auto remainder = static_cast<std::int64_t>(fileTime % kFileTimeUnitsPerSecond);
    const std::time_t seconds = units - kFileTimeEpochToUnixEpoch;
    // Example: a file time of 116444736005000000 gives units 11644473600, so seconds 0 (the Unix
    // epoch), and a remainder of 5000000; dividing by 10000 (100 ns units per millisecond) gives
    // 500 ms.
    return ToLocalDateTime(seconds, static_cast<int>(remainder / 10000));
}

std::uint64_t UnixTimeToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    const std::int64_t units = (seconds + kFileTimeEpochToUnixEpoch) * kFileTimeUnitsPerSecond +
                               nanoseconds / kNanosecondsPerFileTimeUnit;
    // Times before 1601 come out negative and are clamped to 0.
    return units < 0 ? 0 : static_cast<std::uint64_t>(units);
}

}  // namespace plat
