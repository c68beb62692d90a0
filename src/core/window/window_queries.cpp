/*
 * Reads fields of the shared window state and system info for callers; only the client-origin
 * update writes the state and calls a hook.
 */
#include "core/lifecycle/engine_hooks.h"
#include "core/system/system_info.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "platform/window/window.h"

namespace vorna {

plat::WindowHandle GetMainWindowHwnd() {
    return g_windowState.mainWindow;
}
int IsWindowedMode() {
    return g_windowState.windowMode;
}
int IsWindowActive() {
    return g_windowState.active;
}
int IsBackgroundRunEnabled() {
    return g_windowState.runInBackground;
}
int IsMmxAvailable() {
    return g_systemInfo.mmx;
}
int IsWindowClosing() {
    return g_windowState.closing;
}

plat::WindowHandle GetOutputWindow() {
    const WINDOWSTATE& state = g_windowState;
    // The application's window serves as output only in user window mode and when it is not null;
    // otherwise the engine's own window is used.
    if (state.userWindowMode != 0 && state.userOutputWindow != nullptr) return state.userOutputWindow;
    return state.mainWindow;
}

int UpdateClientOrigin(plat::LPARAM lParam) {
    WINDOWSTATE& state = g_windowState;
    if (state.userWindowMode != 0) return 0;
    plat::Rect client{};
    plat::GetClientRect(state.mainWindow, &client);
    // Signed halves keep negative origins: low -10 and high 20 with a 640x480 client give {-10,
    // 20, 630, 500}.
    const int left = plat::SignedLowWord(lParam);
    const int top = plat::SignedHighWord(lParam);
    // The client rectangle's left and top are zero, so its right and bottom are the width and
    // height.
    state.clientRect = plat::Rect{left, top, left + client.right, top + client.bottom};
    if (g_engineHooks.followClientOrigin != nullptr) g_engineHooks.followClientOrigin();
    return 0;
}

void RefreshWindowRect() {
    plat::GetWindowRect(g_windowState.mainWindow, &g_windowState.windowRect);
}

}  // namespace vorna
