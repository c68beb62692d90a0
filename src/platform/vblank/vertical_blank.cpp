#include "platform/vblank/vertical_blank.h"

#include <SDL.h>

#include <time.h>

#include <atomic>
#include <cerrno>

#include "platform/os/thread.h"

namespace plat {

namespace {

constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kNanosecondsPerMicrosecond = 1000;
// The refresh clock reads and sleeps on the same system clock.
constexpr clockid_t kBlankClock = CLOCK_MONOTONIC;
constexpr int kFirstDisplay = 0;

// The anchor is the first tick; both are 0 until the clock is first used. The present of the device may
// read the clock from another thread than the engine's waits, so they are atomics.
std::atomic<std::uint64_t> g_anchorUs{0};
std::atomic<std::uint64_t> g_periodUs{0};
VerticalBlankHooks g_hooks{};

int CurrentRefreshRate() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kFallbackRefreshRate;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(kFirstDisplay, &mode) != 0 || mode.refresh_rate <= 0) {
        return kFallbackRefreshRate;
    }
    return mode.refresh_rate;
}

// Sleeps until the clock reads the target: one sleep to an absolute time on the clock itself, neither
// woken early by a rounded relative sleep nor spinning through the last stretch.
void SleepUntil(std::uint64_t targetUs) {
    const timespec target{static_cast<time_t>(targetUs / kMicrosecondsPerSecond),
                          static_cast<long>(targetUs % kMicrosecondsPerSecond * kNanosecondsPerMicrosecond)};
    while (clock_nanosleep(kBlankClock, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

int WaitForClockTick(std::uint32_t /*flags*/) {
    SleepUntil(NextVerticalBlankUs(VerticalBlankClockUs()));
    return 0;
}

}  // namespace

void SetVerticalBlankHooks(const VerticalBlankHooks* hooks) {
    g_hooks = hooks != nullptr ? *hooks : VerticalBlankHooks{};
    ResetVerticalBlankClock();
}

bool IsVerticalBlankAvailable() {
    return g_hooks.waitForBlank != nullptr || SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

int WaitForVerticalBlank(std::uint32_t flags) {
    if (g_hooks.waitForBlank != nullptr) return g_hooks.waitForBlank(flags);
    return WaitForClockTick(flags);
}

void SleepBetweenBlanks(std::uint32_t milliseconds) {
    if (g_hooks.sleep != nullptr) {
        g_hooks.sleep(milliseconds);
        return;
    }
    if (milliseconds == 0) {
        YieldThread();
    } else {
        SleepMilliseconds(milliseconds);
    }
}

std::uint64_t VerticalBlankClockUs() {
    if (g_hooks.clockUs != nullptr) return g_hooks.clockUs();
    timespec now{};
    clock_gettime(kBlankClock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kMicrosecondsPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec) / kNanosecondsPerMicrosecond;
}

std::uint64_t VerticalBlankPeriodUs() {
    std::uint64_t period = g_periodUs.load();
    if (period == 0) {
        period = kMicrosecondsPerSecond / static_cast<std::uint64_t>(CurrentRefreshRate());
        g_periodUs.store(period);
    }
    return period;
}

std::uint64_t NextVerticalBlankUs(std::uint64_t afterUs) {
    const std::uint64_t period = VerticalBlankPeriodUs();
    std::uint64_t anchor = g_anchorUs.load();
    if (anchor == 0) {
        std::uint64_t expected = 0;
        g_anchorUs.compare_exchange_strong(expected, afterUs);
        anchor = g_anchorUs.load();
    }
    if (afterUs < anchor) return anchor;
    return anchor + ((afterUs - anchor) / period + 1) * period;
}

void ResetVerticalBlankClock() {
    g_anchorUs.store(0);
    g_periodUs.store(0);
}

}  // namespace plat
