// The measurement of the blank period from the intervals the display gives, the engine's wait, which
// sleeps in 1 ms steps while the last blank is recent, and the refresh clock's ticks. The blank clock is
// driven by hand.
#include <algorithm>

#include "graphics/present/present.h"
#include "graphics/screen/screen_state.h"
#include "platform/vblank/vertical_blank.h"
#include "screen_test_support.h"

namespace vorna {
namespace {

using test::ManualBlankClock;

class VBlankTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_screenState.vblankPeriodUs = -1;
        g_screenState.lastVblankUs = 0;
        clock_.Install();
    }
    void TearDown() override {
        ManualBlankClock::Uninstall();
        g_screenState.vblankPeriodUs = -1;
        g_screenState.lastVblankUs = 0;
    }

    std::int64_t Now() const { return static_cast<std::int64_t>(clock_.nowUs); }

    ManualBlankClock clock_;
};

TEST_F(VBlankTest, TenSteadyIntervalsGiveTheirAverage) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> intervals;
        std::int64_t period;
    };
    const Case cases[] = {
        // The first interval is compared with nothing and never counts.
        {"steady", {16667, 16600, 16700, 16650, 17000, 16800, 16100, 16900, 16500, 16600, 16700}, 16655},
        // Each interval within 999 us of the one before, drifting far from the first.
        {"drift", {16000, 16000, 16999, 17998, 18997, 19996, 20995, 21994, 22993, 23992, 24991}, 20495},
        // A jump of 1000 us starts the run again.
        {"restart",
         {16667, 16667, 16667, 17667, 17667, 17667, 17667, 17667, 17667, 17667, 17667, 17667, 17667, 17667},
         17667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The measurement starts from one blank; the intervals follow it.
        clock_.intervals = {1234};
        clock_.intervals.insert(clock_.intervals.end(), c.intervals.begin(), c.intervals.end());
        clock_.next = 0;
        ASSERT_EQ(MeasureVBlankPeriod(), 0);
        EXPECT_EQ(g_screenState.vblankPeriodUs, c.period);
    }
}

TEST_F(VBlankTest, JitterOfAMillisecondNeverSettles) {
    for (int i = 0; i < 70; ++i) clock_.intervals.push_back(i % 2 == 0 ? 16000 : 17000);
    ASSERT_EQ(MeasureVBlankPeriod(), 0);
    EXPECT_EQ(g_screenState.vblankPeriodUs, -1);
    // One blank to start from, 60 tries, and the closing wait.
    EXPECT_EQ(std::count(clock_.events.begin(), clock_.events.end(), 'W'), 62);
}

TEST_F(VBlankTest, WaitSleepsUntilShortlyBeforeTheBlank) {
    struct Case {
        const char* name;
        std::int64_t period;
        std::int64_t sinceLast;
        const char* events;
    };
    const Case cases[] = {
        {"unmeasured, recent", -1, 1500, "0111W"}, {"unmeasured, one step short", -1, 3999, "01W"},
        {"unmeasured, due", -1, 4000, "W0"},       {"measured, recent", 16667, 10667, "0111W"},
        {"measured, due", 16667, 13667, "W0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_screenState.vblankPeriodUs = c.period;
        g_screenState.lastVblankUs = Now() - c.sinceLast;
        clock_.events.clear();
        ASSERT_EQ(WaitForNextVerticalBlank(), 0);
        EXPECT_EQ(clock_.events, c.events);
        EXPECT_EQ(g_screenState.lastVblankUs, Now());
    }
}

TEST(VerticalBlankClockTest, TicksFollowTheAnchor) {
    plat::ResetVerticalBlankClock();
    const std::uint64_t period = plat::VerticalBlankPeriodUs();
    EXPECT_GT(period, 0u);
    // The first use anchors the ticks at its time; the next tick follows one period later.
    EXPECT_EQ(plat::NextVerticalBlankUs(1000), 1000 + period);
    EXPECT_EQ(plat::NextVerticalBlankUs(999), 1000u);
    EXPECT_EQ(plat::NextVerticalBlankUs(1000 + period - 1), 1000 + period);
    EXPECT_EQ(plat::NextVerticalBlankUs(1000 + 5 * period), 1000 + 6 * period);
    plat::ResetVerticalBlankClock();
}

}  // namespace
}  // namespace vorna
