#include "frame_pacing.h"

#include <vorna.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "game_state.h"

namespace tambrix {

namespace {

constexpr std::int64_t kCycleMilliseconds = 1000;
// The double nearest 1000 / 60.
constexpr double kSlotMilliseconds = 16.666666666666668;
constexpr std::int64_t kClockTurnover = std::int64_t{1} << 31;
// A reading this far below the last one is the 31-bit count turning over, not a small step back.
constexpr std::int64_t kTurnoverGap = kClockTurnover / 2;

constexpr long kNanosecondsPerMillisecond = 1000000;

void SleepMilliseconds(int milliseconds) {
    const timespec wait{milliseconds / kCycleMilliseconds,
                        (milliseconds % kCycleMilliseconds) * kNanosecondsPerMillisecond};
    nanosleep(&wait, nullptr);
}

// The clock in 64 bits, or -1 when there is no clock.
std::int64_t ReadPacingClock() {
    const int reading = PacingClock();
    if (reading < 0) return -1;
    if (static_cast<std::int64_t>(LastClockReading) - reading > kTurnoverGap)
        ClockWrapOffset += kClockTurnover;
    LastClockReading = reading;
    return ClockWrapOffset + reading;
}

std::int64_t MillisecondsToWait(std::int64_t now) {
    if (PacingSlot != 0) {
        const double target = static_cast<double>(CycleStartTime) + PacingSlot * kSlotMilliseconds;
        return static_cast<std::int64_t>(std::trunc(target)) - now;
    }
    // The program's very first frame does not wait.
    if (LastFrameTime == 0) return 0;
    return CycleStartTime + kCycleMilliseconds - now;
}

}  // namespace

PacingClockReader PacingClock = GetMillisecondClock;
PacingSleeper PacingSleep = SleepMilliseconds;

void WaitForNextFrame() {
    const std::int64_t now = ReadPacingClock();
    if (now >= 0) {
        const std::int64_t wait = MillisecondsToWait(now);
        if (wait > 0) PacingSleep(static_cast<int>(std::min(wait, kCycleMilliseconds)));
        const std::int64_t after = ReadPacingClock();
        if (after >= 0) {
            if (PacingSlot == 0) CycleStartTime = after;
            LastFrameTime = after;
        }
    }
    PacingSlot = (PacingSlot + 1) % kFramesPerSecond;
}

}  // namespace tambrix
