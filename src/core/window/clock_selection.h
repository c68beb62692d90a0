// The clock the engine times with: the multimedia timer is raised to its finest period, and the
// performance counter is used only when it proves at least as fine as the timer.
#pragma once

namespace vorna {

// Fills the use-performance-counter flag and the counter frequency of the window state. Returns 0.
int ChooseEngineClock();
// Puts the multimedia timer period back. Returns 0.
int RestoreTimerPeriod();

}  // namespace vorna
