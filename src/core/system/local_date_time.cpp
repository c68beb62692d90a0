/*
 * Copies the platform's local date and time, taken now or converted from a file time, field by
 * field into LOCALDATETIME.
 */
#include "core/system/local_date_time.h"

#include "platform/os/clock.h"

namespace vorna {
namespace {

void Fill(const plat::DateTime& time, LOCALDATETIME* out) {
    *out = LOCALDATETIME{time.year, time.month, time.day, time.hour, time.minute, time.second};
}

}  // namespace

int GetLocalDateTime(LOCALDATETIME* out) {
    Fill(plat::LocalDateTime(), out);
    return 0;
}

int ConvertFileTimeToDate(std::uint64_t fileTime, LOCALDATETIME* out) {
    Fill(plat::FileTimeToLocalDateTime(fileTime), out);
    return 0;
}

}  // namespace vorna
