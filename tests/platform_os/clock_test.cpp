/*
 * Checks the clock layer against the C library: the millisecond tick and performance counter
 * across a sleep, conversion of Unix seconds to file time and of file time to a local date, and
 * the current local date. TimeZone swaps the TZ variable for the life of one object, so each
 * conversion case runs under a known zone and the process's zone comes back afterwards.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/os/thread.h"

namespace {

// Sets the process's time zone for one test and puts the previous one back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        // setenv below may invalidate the pointer getenv returned, so the old value is copied into
        // previous_ before TZ is changed.
        const char* previous = std::getenv("TZ");
        hadPrevious_ = previous != nullptr;
        if (hadPrevious_) previous_ = previous;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ; without it local-time conversions could keep using
        // the earlier zone.
        tzset();
    }
    ~TimeZone() {
        if (hadPrevious_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            // With no TZ before, the variable is removed rather than left set to some value.
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    bool hadPrevious_ = false;
    std::string previous_;
};

constexpr std::int64_t kY2kUnixSeconds = 946684800;  // 2000-01-01 00:00:00 UTC

TEST(ClockTest, MonotonicClocksAdvanceAcrossASleep) {
    const std::uint32_t tick = plat::TickMilliseconds();
    const std::uint64_t counter = plat::PerformanceCounter();
    plat::SleepMilliseconds(20);
    // Unsigned subtraction gives the elapsed ticks even if the 32-bit tick wrapped between the two
    // reads.
    EXPECT_GE(plat::TickMilliseconds() - tick, 20u);
    // The frequency is counts per second, so dividing it by 50 gives the counts expected in 20 ms.
    EXPECT_GE(plat::PerformanceCounter() - counter, plat::PerformanceFrequency() / 50);
    EXPECT_NE(plat::PerformanceFrequency(), 0u);
}

TEST(ClockTest, FileTimeBecomesLocalDateAndTime) {
    // JST-9 is a POSIX zone nine hours ahead of UTC, so the year-2000 midnight reads as 09:00
    // there; the third case is 999,000,000 ns into the last second of 1999, which must come out as
    // 999 milliseconds.
    const struct {
        const char* zone;
        std::int64_t unixSeconds;
        std::int64_t nanoseconds;
        plat::DateTime expected;
    } cases[] = {
        {"UTC0", kY2kUnixSeconds, 0, {2000, 1, 1, 0, 0, 0, 0}},
        {"JST-9", kY2kUnixSeconds, 0, {2000, 1, 1, 9, 0, 0, 0}},
        {"UTC0", kY2kUnixSeconds - 1, 999000000, {1999, 12, 31, 23, 59, 59, 999}},
        {"UTC0", 0, 0, {1970, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& entry : cases) {
        // Declared inside the loop, so each case's zone is put back before the next case sets its
        // own.
        TimeZone zone(entry.zone);
        const plat::DateTime date =
            plat::FileTimeToLocalDateTime(plat::UnixTimeToFileTime(entry.unixSeconds, entry.nanoseconds));
        EXPECT_EQ(date.year, entry.expected.year);
        EXPECT_EQ(date.month, entry.expected.month);
        EXPECT_EQ(date.day, entry.expected.day);
        EXPECT_EQ(date.hour, entry.expected.hour);
        EXPECT_EQ(date.minute, entry.expected.minute);
        EXPECT_EQ(date.second, entry.expected.second);
        EXPECT_EQ(date.milliseconds, entry.expected.milliseconds);
    }
}

TEST(ClockTest, FileTimeEpochIsSixteenOhOne) {
    EXPECT_EQ(plat::UnixTimeToFileTime(0, 0), 116444736000000000u);
    EXPECT_EQ(plat::UnixTimeToFileTime(-11644473601, 0), 0u);  // before 1601 clamps to the epoch
}

TEST(ClockTest, LocalDateTimeFollowsTheTimeZone) {
    TimeZone zone("UTC0");
    const std::time_t now = std::time(nullptr);
    std::tm expected{};
    // gmtime_r only matches LocalDateTime because the zone here is UTC0.
    gmtime_r(&now, &expected);
    const plat::DateTime date = plat::LocalDateTime();
    // Only year and month are compared, as the finer fields can change between the two reads.
    EXPECT_EQ(date.year, expected.tm_year + 1900);
    EXPECT_EQ(date.month, expected.tm_mon + 1);
}

}  // namespace
