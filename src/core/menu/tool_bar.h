// The main window's tool bar: its buttons as the engine keeps them beside the bar, and the height the bar
// takes at the top of the client area.
#pragma once

namespace vorna {

// Tool-bar buttons send WM_COMMAND with this added to their command ID.
inline constexpr int kToolBarCommandBase = 0x500;

// The index of the first button with the ID that is not a separator, or -1 (also without a tool bar).
int FindToolBarButton(int commandId);
// The bar's height, 0 without a tool bar.
int MeasureToolBarHeight();
// Deletes every button from the bar, first to last. 0, or -1 without a tool bar.
int RemoveAllToolBarButtons();

}  // namespace vorna
