// The local date and time, now or of a file time.
#pragma once

#include <cstdint>

namespace vorna {

struct LOCALDATETIME {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::int32_t hour;
    std::int32_t minute;
    std::int32_t second;
};

// Returns 0.
int GetLocalDateTime(LOCALDATETIME* out);
// fileTime: 100 ns units since 1601-01-01 UTC. Returns 0.
int ConvertFileTimeToDate(std::uint64_t fileTime, LOCALDATETIME* out);

}  // namespace vorna
