// Drawing, loading, sound and input calls wait while the main window is inactive (unless it runs in the
// background): the wait pumps messages, so activation, closing and workers' main-thread calls are served.
#pragma once

namespace vorna {

// Waits when the window is inactive. Returns 0.
int WaitIfWindowInactive();
// 1 when callers must wait now, else 0.
int TestInactiveWait();
void WaitUntilWindowActive();

}  // namespace vorna
