/*
 * Checks that a file time becomes local calendar fields under several TZ settings, and that the
 * current local date looks sane. The first test changes the process-wide TZ variable, so it must
 * restore it before returning, or later tests would run in a foreign zone.
 */
#include "core/system/local_date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2024-02-29 23:30:15 UTC as a file time (100 ns units since 1601).
constexpr std::uint64_t kLeapDayFileTime = (1709249415ull + 11644473600ull) * 10000000ull + 1234567;

TEST(LocalDateTimeTest, FileTimeIsConvertedToTheLocalZone) {
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    const struct {
        const char* zone;
        vorna::LOCALDATETIME expected;
    } cases[] = {
        {"UTC0", {2024, 2, 29, 23, 30, 15}},
        {"JST-9", {2024, 3, 1, 8, 30, 15}},
        {"EST5", {2024, 2, 29, 18, 30, 15}},
    };
    for (const auto& entry : cases) {
        // tzset must follow setenv so the C library rereads the zone. For example, JST-9 is UTC+9,
        // so 23:30 on 29 February becomes 08:30 on 1 March, while EST5 gives 18:30 on the same
        // day. The sub-second 1234567 is dropped.
        setenv("TZ", entry.zone, 1);
        tzset();
        vorna::LOCALDATETIME date{};
        EXPECT_EQ(vorna::ConvertFileTimeToDate(kLeapDayFileTime, &date), 0);
        EXPECT_EQ(date.year, entry.expected.year) << entry.zone;
        EXPECT_EQ(date.month, entry.expected.month) << entry.zone;
        EXPECT_EQ(date.day, entry.expected.day) << entry.zone;
        EXPECT_EQ(date.hour, entry.expected.hour) << entry.zone;
        EXPECT_EQ(date.minute, entry.expected.minute) << entry.zone;
        EXPECT_EQ(date.second, entry.expected.second) << entry.zone;
    }
    // An absent TZ is unset again rather than left as an empty string, which would name a
    // different zone.
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(LocalDateTimeTest, NowIsAPlausibleDate) {
    vorna::LOCALDATETIME now{};
    EXPECT_EQ(vorna::GetLocalDateTime(&now), 0);
    // Only coarse ranges are checked, because the real clock varies from run to run.
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
}

}  // namespace
