/*
 * Checks the engine's millisecond and microsecond clocks against fake time sources. SetUp swaps
 * the multimedia timer entry in the global API table, the performance-counter flag and frequency
 * in the global system info, and the counter source for the fakes below, and TearDown restores all
 * four. Each test turns on the sources it wants, sets g_fakeTime or g_fakeCounter, and compares
 * the clock's answer. The cases show an order of preference for the microsecond clock: the counter
 * when it is enabled, then the multimedia time times 1000, then kNoMicrosecondClock.
 */
#include "core/system/clock.h"
#include "core/system/system_info.h"

#include <gtest/gtest.h>

#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "vorna.h"

namespace {

// Returned by FakeTimeGetTime; a test must set it before each clock call it checks.
std::uint32_t g_fakeTime = 0;
std::uint32_t FakeTimeGetTime() {
    return g_fakeTime;
}

std::uint64_t g_fakeCounter = 0;
std::uint64_t FakeCounter() {
    return g_fakeCounter;
}

// Each test sets the clock sources it needs; the engine's state is put back afterwards.
class EngineClockTest : public testing::Test {
  protected:
    // Clearing the timer and the counter flag means each test starts with no clock source at all.
    // SetPerformanceCounterSource hands back the previous source, and TearDown puts that source
    // back.
    void SetUp() override {
        savedApi_ = vorna::g_winApi;
        savedUseCounter_ = vorna::g_systemInfo.usePerformanceCounter;
        savedFrequency_ = vorna::g_systemInfo.performanceFrequency;
        vorna::g_winApi.timeGetTime = nullptr;
        vorna::g_systemInfo.usePerformanceCounter = 0;
        vorna::g_systemInfo.performanceFrequency = 0;
        savedSource_ = vorna::SetPerformanceCounterSource(&FakeCounter);
    }
    void TearDown() override {
        vorna::g_winApi = savedApi_;
        vorna::g_systemInfo.usePerformanceCounter = savedUseCounter_;
        vorna::g_systemInfo.performanceFrequency = savedFrequency_;
        vorna::SetPerformanceCounterSource(savedSource_);
    }

    // Enables the counter path with the given ticks per second; the counter value itself comes
    // from g_fakeCounter.
    static void UseCounter(std::int64_t frequency) {
        vorna::g_systemInfo.usePerformanceCounter = 1;
        vorna::g_systemInfo.performanceFrequency = frequency;
    }

  private:
    vorna::WINAPITABLE savedApi_{};
    std::int32_t savedUseCounter_ = 0;
    std::int64_t savedFrequency_ = 0;
    vorna::PerformanceCounterSource savedSource_ = nullptr;
};

TEST_F(EngineClockTest, MillisecondClockNeverGoesNegative) {
    vorna::g_winApi.timeGetTime = &FakeTimeGetTime;
    // The top bit of the 32-bit time is dropped rather than the value going negative. For example,
    // 0x80000005 gives 5, and 0xFFFFFFFF gives 0x7FFFFFFF.
    const struct {
        std::uint32_t time;
        std::int32_t expected;
    } cases[] = {
        {0, 0},           {0x7FFFFFFFu, 0x7FFFFFFF},
        {0x80000000u, 0},  // after 2^31 ms of uptime the clock wraps to small values
        {0x80000005u, 5}, {0xFFFFFFFFu, 0x7FFFFFFF},
    };
    for (const auto& entry : cases) {
        g_fakeTime = entry.time;
        EXPECT_EQ(vorna::GetMillisecondClock(), entry.expected) << std::hex << entry.time;
        EXPECT_EQ(::GetMillisecondClock(), entry.expected);  // the game's entry point
    }
}

TEST_F(EngineClockTest, MillisecondClockWithoutTheMultimediaLibraryIsMinusOne) {
    // SetUp left timeGetTime null, so -1 marks "no clock".
    EXPECT_EQ(vorna::GetMillisecondClock(), -1);
}

TEST_F(EngineClockTest, MicrosecondClockFromThePerformanceCounter) {
    // Microseconds are counter × 1000000 / frequency, truncated: 25 ticks at 10 MHz is 2.5 µs, so
    // the result is 2. For the all-ones counter at 1 GHz the product needs more than 64 bits, yet
    // the expected value is the exact quotient.
    const struct {
        std::int64_t frequency;
        std::uint64_t counter;
        std::uint64_t expected;
    } cases[] = {
        {3579545, 3579545, 1000000},  // a count equal to the frequency is one second
        {1000000000, 1500, 1},
        {1000000000, 0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu / 1000},  // no overflow in the product
        {10000000, 25, 2},
    };
    for (const auto& entry : cases) {
        UseCounter(entry.frequency);
        g_fakeCounter = entry.counter;
        EXPECT_EQ(vorna::GetMicrosecondClock(), entry.expected) << entry.frequency << " " << entry.counter;
    }
}

TEST_F(EngineClockTest, MicrosecondClockFallsBackToTheFullMultimediaTime) {
    vorna::g_winApi.timeGetTime = &FakeTimeGetTime;
    g_fakeTime = 0xFFFFFFFFu;
    // The fallback uses all 32 bits of the time, not the masked millisecond value: 0xFFFFFFFF ×
    // 1000.
    EXPECT_EQ(vorna::GetMicrosecondClock(), 0xFFFFFFFFull * 1000);
    vorna::g_winApi.timeGetTime = nullptr;
    EXPECT_EQ(vorna::GetMicrosecondClock(), vorna::kNoMicrosecondClock);
}

}  // namespace
