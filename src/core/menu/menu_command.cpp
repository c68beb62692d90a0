/*
 * Handles WM_COMMAND. The low word of the parameter is first tried as a tool-bar command, and only
 * when no button takes it does it reach the menu callbacks and the selected-command list.
 */
#include "core/menu/menu.h"
#include "core/menu/tool_bar.h"
#include "core/window/window_state.h"

namespace vorna {

namespace {

// True when a tool-bar button has the command; a push button notes that it was clicked.
bool ClickToolBarButton(int commandId) {
    WINDOWSTATE& state = g_windowState;
    // IDs below the base cannot come from the bar; for example 0x503 looks up the button with
    // command 3.
    if (state.toolBarExists == 0 || commandId < kToolBarCommandBase) return false;
    const int index = FindToolBarButton(commandId - kToolBarCommandBase);
    if (index < 0) return false;
    TOOLBARBUTTON& button = state.toolBarButtons[index];
    if (button.kind == plat::TOOLBUTTON_PUSH) button.clicked = 1;
    return true;
}

void NoteSelectedCommand(int commandId) {
    WINDOWSTATE& state = g_windowState;
    for (int i = 0; i < state.selectedCommandCount; ++i) {
        if (state.selectedCommands[i] == commandId) return;
    }
    if (state.selectedCommandCount < kMaxSelectedMenuCommands) {
        state.selectedCommands[state.selectedCommandCount++] = commandId;
    }
}

}  // namespace

int HandleMenuCommand(plat::WPARAM wParam) {
    const auto commandId = static_cast<int>(plat::LowWord(wParam));
    if (ClickToolBarButton(commandId)) return 0;
    const WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0) return 0;
    // This callback gets the whole parameter, high word included, while the text callback and the
    // list get only the low word.
    if (state.menuCommandCallback != nullptr) state.menuCommandCallback(static_cast<int>(wParam));
    if (state.menuCommandTextCallback != nullptr) {
        // When the lookup fails, the text stays empty and the callback still runs with it.
        char text[kMenuItemTextBytes] = "";
        LookUpMenuItemText(commandId, text);
        state.menuCommandTextCallback(text, commandId);
    }
    NoteSelectedCommand(commandId);
    return 0;
}

}  // namespace vorna
