#include "core/activation/window_mode.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/menu/menu.h"
#include "core/mouse/mouse.h"
#include "core/window/window_state.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

// In full screen the menu shows while the mouse is less than this far from the top of the screen.
constexpr int kAutoShowBandHeight = 60;

bool IsDirect3DDrawing() {
    return g_engineHooks.isDirect3DDrawing != nullptr && g_engineHooks.isDirect3DDrawing() != 0;
}

bool IsMouseInAutoShowBand() {
    int y = 0;
    ReadMousePosition(nullptr, &y);
    return y < kAutoShowBandHeight;
}

}  // namespace

int TestMenuVisible() {
    const WINDOWSTATE& state = g_windowState;
    if (state.mainWindow == nullptr || state.menuInUse == 0 || state.menuHiddenByUser != 0) return 0;
    return state.menuAlwaysShown != 0 || state.windowMode == 1 || state.menuAutoShowCount != 0 ? 1 : 0;
}

int AttachMenu() {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0 || state.menuAttached != 0 || state.mainWindow == nullptr) return 0;
    plat::SetMenu(state.mainWindow, state.menu);
    state.menuAttached = 1;
    return 0;
}

int DetachMenu() {
    WINDOWSTATE& state = g_windowState;
    if (state.menuAttached == 0) return 0;
    plat::SetMenu(state.mainWindow, nullptr);
    state.menuAttached = 0;
    return 0;
}

int ApplyMenuVisibility(int flag) {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0) return 0;
    state.menuHiddenByUser = flag == 0 ? 1 : 0;
    if (state.mainWindow == nullptr) return 0;
    const int visible = TestMenuVisible();
    if (visible == state.menuLastVisible) return 0;
    if (visible != 0) {
        AttachMenu();
    } else {
        DetachMenu();
    }
    // A window keeps its client size when the menu bar comes or goes.
    if (state.windowMode == 1) SwitchWindowStyle();
    plat::UpdateWindow(state.mainWindow);
    state.menuLastVisible = visible;
    return 0;
}

int UpdateMenuAutoShow() {
    WINDOWSTATE& state = g_windowState;
    if (state.windowMode == 1) return 0;
    const bool nearTop = IsMouseInAutoShowBand();
    if (IsDirect3DDrawing()) {
        // The device's dialog-box mode shows an attached menu over the full screen; the window procedure
        // switches it as the mouse comes over the menu and leaves it.
        AttachMenu();
        if (nearTop) SetCursorVisibility(state.cursorVisible);
        return 0;
    }
    state.menuAutoShowCount = nearTop ? 1 : 0;
    if (g_engineHooks.setMenuDialogMode != nullptr) g_engineHooks.setMenuDialogMode(state.menuDialogMode);
    SetCursorVisibility(state.cursorVisible);
    ApplyMenuVisibility(state.menuHiddenByUser == 0 ? 1 : 0);
    return 0;
}

}  // namespace vorna
