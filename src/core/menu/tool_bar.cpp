/*
 * Tool-bar queries over the button records kept in the window state; the bar's own window is asked
 * only for its height and for deletions.
 */
#include "core/menu/tool_bar.h"

#include "core/window/window_state.h"
#include "platform/window/tool_bar.h"

namespace vorna {

int FindToolBarButton(int commandId) {
    const WINDOWSTATE& state = g_windowState;
    if (state.toolBarExists == 0) return -1;
    // The index is also held below the array size, in case the stored count exceeds it.
    for (int i = 0; i < state.toolBarButtonCount && i < kMaxToolBarButtons; ++i) {
        const TOOLBARBUTTON& button = state.toolBarButtons[i];
        if (button.commandId == commandId && button.kind != plat::TOOLBUTTON_SEPARATOR) return i;
    }
    return -1;
}

int MeasureToolBarHeight() {
    const WINDOWSTATE& state = g_windowState;
    plat::Rect bar{};
    if (state.toolBarExists == 0 || !plat::GetToolBarRect(state.toolBarWindow, &bar)) return 0;
    return bar.bottom - bar.top;
}

int RemoveAllToolBarButtons() {
    WINDOWSTATE& state = g_windowState;
    if (state.toolBarExists == 0) return -1;
    // Index 0 is deleted on each pass while the remaining buttons move down, so the loop removes
    // as many buttons as the stored count.
    for (int i = 0; i < state.toolBarButtonCount; ++i) plat::DeleteToolButton(state.toolBarWindow, 0);
    state.toolBarButtonCount = 0;
    return 0;
}

}  // namespace vorna
