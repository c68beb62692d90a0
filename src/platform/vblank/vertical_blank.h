// The display's vertical blank. Nothing here can see the real blank (there may be no display at all, and
// OpenGL hides it), so a clock ticking at the display's refresh rate stands in for it: it is anchored at
// its first use and every wait returns at its next tick. Tests replace the clock, the wait and the sleep
// between blanks with their own, so that they can feed blank intervals without any real time passing.
#pragma once

#include <cstdint>

namespace plat {

// Flag of WaitForVerticalBlank: return as the blank begins.
inline constexpr std::uint32_t DDWAITVB_BLOCKBEGIN = 1;
inline constexpr int kFallbackRefreshRate = 60;

struct VerticalBlankHooks {
    // Microseconds of a monotonic clock.
    std::uint64_t (*clockUs)();
    // Blocks until the next blank; returns 0.
    int (*waitForBlank)(std::uint32_t flags);
    // The sleep the engine takes between blanks.
    void (*sleep)(std::uint32_t milliseconds);
};

// Null members (or null hooks) keep the display clock, its wait and the system sleep. The display's wait
// sleeps on the system's clock, so a test that replaces the clock replaces the wait too. The refresh
// clock starts again from its next use.
void SetVerticalBlankHooks(const VerticalBlankHooks* hooks);

// Whether there is a display whose blank can be waited for: SDL's video runs (or a test put in its wait).
bool IsVerticalBlankAvailable();
// Returns 0 at the next tick of the refresh clock (or whatever the hooks do).
int WaitForVerticalBlank(std::uint32_t flags);
void SleepBetweenBlanks(std::uint32_t milliseconds);

// The refresh clock itself: microseconds of its clock (the system's monotonic clock), the period in force
// (from the current display mode, 60 Hz when unknown), and the time of the first tick after the given time.
std::uint64_t VerticalBlankClockUs();
std::uint64_t VerticalBlankPeriodUs();
std::uint64_t NextVerticalBlankUs(std::uint64_t afterUs);
// Forgets the anchor and the period, so that the next use reads the display again.
void ResetVerticalBlankClock();

}  // namespace plat
