// The engine's own wait for the vertical blank and the measurement of the blank period it relies on: the
// wait sleeps through most of the frame and blocks in the display's blank wait only for its last
// milliseconds, so the processor is free meanwhile. Without a display there is no blank to wait for.
#include "core/system/clock.h"
#include "graphics/present/present.h"
#include "graphics/screen/screen_state.h"
#include "platform/vblank/vertical_blank.h"

namespace vorna {

namespace {

constexpr std::int64_t kUnmeasured = -1;
constexpr int kMeasureTries = 60;
constexpr int kSteadyRun = 10;
// Two intervals closer than this count as the same period.
constexpr std::int64_t kSteadyJitterUs = 1000;
constexpr std::uint32_t kPauseAfterMeasuredBlankMs = 5;
// How long before the expected blank the sleeping stops.
constexpr std::int64_t kWakeBeforeBlankUs = 3000;
constexpr std::int64_t kUnmeasuredSleepUs = 4000;

std::int64_t Now() {
    return static_cast<std::int64_t>(GetMicrosecondClock());
}

std::int64_t WaitAndRead() {
    plat::WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN);
    return Now();
}

std::int64_t Distance(std::int64_t a, std::int64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

int MeasureVBlankPeriod() {
    SCREENSTATE& screen = g_screenState;
    screen.vblankPeriodUs = kUnmeasured;
    if (!plat::IsVerticalBlankAvailable()) return WaitForNextVerticalBlank();
    std::int64_t last = WaitAndRead();
    std::int64_t previousInterval = 0;
    std::int64_t sum = 0;
    int run = 0;
    for (int attempt = 0; attempt < kMeasureTries && run < kSteadyRun; ++attempt) {
        const std::int64_t now = WaitAndRead();
        const std::int64_t interval = now - last;
        last = now;
        if (Distance(previousInterval, interval) < kSteadyJitterUs) {
            sum += interval;
            ++run;
        } else {
            sum = 0;
            run = 0;
        }
        previousInterval = interval;
        if (run == kSteadyRun) screen.vblankPeriodUs = sum / run;
        plat::SleepBetweenBlanks(kPauseAfterMeasuredBlankMs);
    }
    WaitForNextVerticalBlank();
    return 0;
}

int WaitForNextVerticalBlank() {
    if (!plat::IsVerticalBlankAvailable()) return 0;
    SCREENSTATE& screen = g_screenState;
    const std::int64_t threshold = screen.vblankPeriodUs != kUnmeasured
                                       ? screen.vblankPeriodUs - kWakeBeforeBlankUs
                                       : kUnmeasuredSleepUs;
    if (Now() - screen.lastVblankUs < threshold) {
        plat::SleepBetweenBlanks(0);
        while (Now() - screen.lastVblankUs < threshold) plat::SleepBetweenBlanks(1);
        screen.lastVblankUs = WaitAndRead();
    } else {
        screen.lastVblankUs = WaitAndRead();
        plat::SleepBetweenBlanks(0);
    }
    return 0;
}

}  // namespace vorna
