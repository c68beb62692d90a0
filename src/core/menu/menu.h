// The application's menu and tool bar. This layer has no menus or tool bars of its own and nothing in the
// program creates one, so only their absent branches have work: the menu never shows and the tool bar has
// no height and no buttons.
#pragma once

namespace vorna {

// 1 when the main window has a menu in use that is shown now.
int TestMenuVisible();
// Shows (1) or hides (0) the menu. Returns 0.
int ApplyMenuVisibility(int flag);
// The pump's per-pass menu update in full screen. Returns 0.
int UpdateMenuAutoShow();
// WM_COMMAND from the menu: the command callbacks and the selected-command list. Returns 0.
int HandleMenuCommand(int commandId);

int FindToolBarButton(int commandId);
int MeasureToolBarHeight();
int RemoveAllToolBarButtons();

}  // namespace vorna
