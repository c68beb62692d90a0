// The start-up and end sequences: every subsystem started and ended in a fixed order. Later subsystems
// join their step in these sequences as they land; a step whose subsystem does not exist yet is left out,
// never reported as done.
#pragma once

namespace vorna {

// 0, or -1 when the window, the input devices or the graphics system cannot start (what had started is
// ended again).
int RunInitSequence();
// Ends everything that runs. Returns 0; a call while the sequence runs (from a failing or fatal step)
// returns 0 at once, so the sequence never runs twice.
int RunEndSequence();

}  // namespace vorna
