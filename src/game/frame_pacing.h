// Holds the frame loop to 60 frames in every second of the millisecond clock. Each second is a cycle of
// 60 slots: slot k waits until k x 1000 / 60 ms after the cycle's start (truncated), slot 0 until the
// next second, and a new cycle starts at the clock reading after its first frame's wait. A late frame is
// not made up by skipping: the frames whose targets lie in the past simply do not sleep.
#pragma once

namespace tambrix {

inline constexpr int kFramesPerSecond = 60;

// The clock (milliseconds, 31 bits, -1 when there is none) and the sleep the pacing uses: the engine's
// clock and a whole-millisecond sleep, unless a test puts its own in.
using PacingClockReader = int (*)();
using PacingSleeper = void (*)(int milliseconds);
extern PacingClockReader PacingClock;
extern PacingSleeper PacingSleep;

// Called once per frame after the state work. The clock is unwrapped into 64 bits where its 31-bit count
// turns over, so a run past 24.8 days neither sleeps for weeks nor stops pacing; no wait exceeds a second.
void WaitForNextFrame();

}  // namespace tambrix
