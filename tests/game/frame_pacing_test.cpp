// The frame pacing on an injected clock: the waits of the first frame and of each slot of a cycle, a
// stall that makes no frame sleep, and the millisecond clock's turnover at 2^31.
#include <vector>

#include "game/frame_pacing.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

// A clock that moves only when the game sleeps or the test says time passed.
std::int64_t g_now = 0;
std::vector<int> g_sleeps;

int ReadFakeClock() {
    return static_cast<int>(g_now & 0x7FFFFFFF);
}

void FakeSleep(int milliseconds) {
    g_sleeps.push_back(milliseconds);
    g_now += milliseconds;
}

class FramePacingTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        earlierClock_ = PacingClock;
        earlierSleep_ = PacingSleep;
        PacingClock = ReadFakeClock;
        PacingSleep = FakeSleep;
        g_sleeps.clear();
    }
    void TearDown() override {
        PacingClock = earlierClock_;
        PacingSleep = earlierSleep_;
        GameTest::TearDown();
    }

    // Runs frames that each take the given work time; returns the clock at each frame's end.
    std::vector<std::int64_t> RunFrames(int count, int workMilliseconds) {
        std::vector<std::int64_t> ends;
        for (int i = 0; i < count; ++i) {
            g_now += workMilliseconds;
            WaitForNextFrame();
            ends.push_back(g_now);
        }
        return ends;
    }

  private:
    PacingClockReader earlierClock_ = nullptr;
    PacingSleeper earlierSleep_ = nullptr;
};

TEST_F(FramePacingTest, SlotsEndAtTheirShareOfTheSecond) {
    g_now = 5000;
    const std::vector<std::int64_t> ends = RunFrames(121, 3);
    // The first frame does not wait; its end starts the cycle.
    EXPECT_EQ(ends[0], 5003);
    const std::int64_t start = ends[0];
    EXPECT_EQ(ends[1], start + 16);
    EXPECT_EQ(ends[2], start + 33);
    EXPECT_EQ(ends[59], start + 983);
    EXPECT_EQ(ends[60], start + 1000);
    EXPECT_EQ(ends[61], start + 1016);
    EXPECT_EQ(ends[120], start + 2000);
}

TEST_F(FramePacingTest, StalledCycleDoesNotSleepAndTheNextStartsLate) {
    g_now = 5000;
    RunFrames(10, 1);
    g_sleeps.clear();
    g_now += 1500;
    const std::vector<std::int64_t> ends = RunFrames(51, 1);
    EXPECT_TRUE(g_sleeps.empty()) << "every target of the cycle, and the next slot 0's, lies in the past";
    const std::vector<std::int64_t> next = RunFrames(1, 1);
    EXPECT_EQ(next[0], ends.back() + 16) << "the new cycle began at the clock after its slot 0";
}

TEST_F(FramePacingTest, ClockTurnoverNeitherHangsNorStopsThePacing) {
    g_now = (std::int64_t{1} << 31) - 40;
    const std::vector<std::int64_t> ends = RunFrames(8, 2);
    for (std::size_t i = 1; i < ends.size(); ++i) {
        EXPECT_GE(ends[i] - ends[i - 1], 16) << i;
        EXPECT_LE(ends[i] - ends[i - 1], 17) << i;
    }
}

TEST_F(FramePacingTest, ClockStepBackSleepsAtMostASecond) {
    g_now = 900000;
    RunFrames(5, 1);
    g_now -= 100000;
    g_sleeps.clear();
    RunFrames(3, 1);
    for (int sleep : g_sleeps) EXPECT_LE(sleep, 1000);
}

}  // namespace
}  // namespace tambrix::test
