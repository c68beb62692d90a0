/*
 * Menu visibility and command bookkeeping read and write the shared window state. TestMenuVisible
 * derives visibility from the state's flags, ApplyMenuVisibility records the user's choice and the
 * resulting visibility, and UpdateMenuAutoShow re-applies the user's current choice outside
 * windowed mode. Commands go to the callback and into a list of distinct selected IDs, and the
 * tool-bar helpers look up and clear buttons through the stored count.
 */
#include "core/menu/menu.h"

#include "core/window/window_state.h"

namespace vorna {

int TestMenuVisible() {
    const WINDOWSTATE& state = g_windowState;
    if (state.mainWindow == nullptr || state.menuInUse == 0 || state.menuHiddenByUser != 0) return 0;
    // For example, a full-screen window (mode other than 1) whose menu is not always shown is
    // visible only while the auto-show count is non-zero.
    return state.menuAlwaysShown != 0 || state.windowMode == 1 || state.menuAutoShowCount != 0 ? 1 : 0;
}

int ApplyMenuVisibility(int flag) {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0) return 0;
    state.menuHiddenByUser = flag == 0 ? 1 : 0;
    state.menuLastVisible = TestMenuVisible();
    return 0;
}

int UpdateMenuAutoShow() {
    WINDOWSTATE& state = g_windowState;
    if (state.windowMode == 1 || state.menuInUse == 0) return 0;
    return ApplyMenuVisibility(state.menuHiddenByUser == 0 ? 1 : 0);
}

int HandleMenuCommand(int commandId) {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0) return 0;
    if (state.menuCommandCallback != nullptr) state.menuCommandCallback(commandId);
    // A duplicate ID returns early, so each ID appears at most once; once the list is full, new
    // IDs are dropped without error.
    for (int i = 0; i < state.selectedCommandCount; ++i) {
        if (state.selectedCommands[i] == commandId) return 0;
    }
    if (state.selectedCommandCount < kMaxSelectedMenuCommands) {
        state.selectedCommands[state.selectedCommandCount++] = commandId;
    }
    return 0;
}

int FindToolBarButton(int commandId) {
    const WINDOWSTATE& state = g_windowState;
    if (state.toolBarExists == 0) return -1;
    for (int i = 0; i < state.toolBarButtonCount; ++i) {
        const TOOLBARBUTTON& button = state.toolBarButtons[i];
        if (button.commandId == commandId && button.kind != TOOLBUTTON_SEPARATOR) return i;
    }
    return -1;
}

int MeasureToolBarHeight() {
    return 0;
}

int RemoveAllToolBarButtons() {
    WINDOWSTATE& state = g_windowState;
    if (state.toolBarExists == 0) return -1;
    state.toolBarButtonCount = 0;
    return 0;
}

}  // namespace vorna
