#include "core/activation/window_mode.h"
#include "core/menu/menu.h"
#include "core/menu/tool_bar.h"
#include "core/window/window_state.h"
#include "platform/window/menu.h"
#include "platform/window/tool_bar.h"

namespace vorna {

int PrepareMenuInUse() {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0) return 0;
    state.menuItemCount = 0;
    CollectMenuItems(state.menu);
    return 0;
}

int ReleaseMenuAndToolBar() {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse != 0) {
        ApplyMenuVisibility(0);
        // A menu still on the window (attached at creation, its visibility never changed) leaves it as it
        // is destroyed.
        plat::DestroyMenu(state.menu);
        state.menu = nullptr;
        state.menuAttached = 0;
        state.menuInUse = 0;
        state.selectedCommandCount = 0;
        state.menuItemCount = 0;
    }
    if (state.toolBarExists != 0 && state.windowMode == 1) {
        RemoveAllToolBarButtons();
        plat::DestroyToolBar(state.toolBarWindow);
        state.toolBarWindow = nullptr;
        state.toolBarExists = 0;
        FitWindowToScreen();
    }
    return 0;
}

}  // namespace vorna
