/*
 * Checks system information and multimedia timer queries: the reported OS version and OEM code
 * page, processor count and memory figures, x86 feature flags and the time-stamp counter, and
 * timer periods and capabilities.
 */
#include "platform/os/system_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/multimedia_timer.h"

namespace {

TEST(SystemInfoTest, ReportsAWindowsSevenEraNtSystem) {
    const plat::OsVersion version = plat::QueryOsVersion();
    EXPECT_EQ(version.platformId, plat::kPlatformNt);
    EXPECT_EQ(version.major, 6);
    EXPECT_EQ(version.minor, 1);
    EXPECT_GT(version.build, 0);
    EXPECT_EQ(plat::OemCodePage(), 932);
}

TEST(SystemInfoTest, MachineFiguresArePlausible) {
    EXPECT_GE(plat::LogicalProcessorCount(), 1);
    const std::uint64_t total = plat::TotalPhysicalMemory();
    EXPECT_GT(total, 0u);
    EXPECT_GT(plat::AvailablePhysicalMemory(), 0u);
    // Available memory is expected never to exceed the total.
    EXPECT_LE(plat::AvailablePhysicalMemory(), total);
}

#if defined(__x86_64__)
TEST(SystemInfoTest, X86ProcessorReportsItsBaseFeatures) {
    const plat::CpuFeatures features = plat::QueryCpuFeatures();
    EXPECT_TRUE(features.cpuid);
    EXPECT_TRUE(features.mmx);
    EXPECT_TRUE(features.sse);
    EXPECT_TRUE(features.sse2);  // part of every 64-bit x86 processor
    // The vendor string has twelve characters, as the CPUID vendor identification does.
    EXPECT_EQ(std::strlen(features.vendor), 12u);
    const std::uint64_t first = plat::ReadTimeStampCounter();
    // A second read must be larger, so the counter has to advance even between back-to-back reads.
    EXPECT_GT(plat::ReadTimeStampCounter(), first);
}
#endif

TEST(MultimediaTimerTest, PeriodsAndCapabilities) {
    plat::TimeCaps caps{};
    ASSERT_EQ(plat::TimeGetDevCaps(&caps, sizeof caps), plat::kTimerNoError);
    EXPECT_GE(caps.periodMin, 1u);
    EXPECT_GE(caps.periodMax, caps.periodMin);
    // A size one byte short of the structure is refused, and so is a null pointer.
    EXPECT_EQ(plat::TimeGetDevCaps(&caps, sizeof caps - 1), plat::kTimerNoCanDo);
    EXPECT_EQ(plat::TimeGetDevCaps(nullptr, sizeof caps), plat::kTimerNoCanDo);
    // The period is begun and then ended with the same value, so the timer resolution is left as
    // it was found.
    EXPECT_EQ(plat::TimeBeginPeriod(caps.periodMin), plat::kTimerNoError);
    EXPECT_EQ(plat::TimeEndPeriod(caps.periodMin), plat::kTimerNoError);
    // A period of zero is below the minimum of 1 and is refused.
    EXPECT_EQ(plat::TimeBeginPeriod(0), plat::kTimerNoCanDo);
}

}  // namespace
