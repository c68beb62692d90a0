/*
 * Holds callers while the main window is inactive or minimised. TestInactiveWait decides whether a
 * wait applies now, and WaitUntilWindowActive pumps messages until the window is active and not
 * minimised or the pump reports a quit.
 */
#include "core/lifecycle/inactive_wait.h"

#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/window/window_state.h"

namespace vorna {

int WaitIfWindowInactive() {
    if (g_windowState.active == 0) WaitUntilWindowActive();
    return 0;
}

int TestInactiveWait() {
    const WINDOWSTATE& state = g_windowState;
    // A screen flip in progress does not wait either: it may run from the pump itself.
    const bool flipping = g_engineHooks.isFlipInProgress != nullptr && g_engineHooks.isFlipInProgress() != 0;
    // No wait applies while painting or flipping, while the window is active and not minimised, in
    // user window mode, or when running without a window; otherwise a wait applies only when
    // background running is off.
    if (state.painting != 0 || flipping || (state.active != 0 && state.minimised == 0) ||
        state.userWindowMode != 0 || g_runState.windowless != 0) {
        return 0;
    }
    return state.runInBackground == 0 ? 1 : 0;
}

void WaitUntilWindowActive() {
    const WINDOWSTATE& state = g_windowState;
    if (TestInactiveWait() != 1 || state.quit != 0 || state.mainWindow == nullptr) return;
    // The pump returns nonzero on quit, which ends the wait even though the window is still
    // inactive.
    while (PumpWindowMessages() == 0 && (state.active == 0 || state.minimised != 0)) {
    }
}

}  // namespace vorna
