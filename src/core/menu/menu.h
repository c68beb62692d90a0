// The application's menu on the main window: its items collected into a table of IDs and texts, its
// visibility (at all times, in windowed mode, or shown automatically at the top of a full screen), and
// the commands it sends. The menu and its settings are kept in the window state.
#pragma once

#include "platform/window/menu.h"
#include "platform/window/messages.h"

namespace vorna {

// The item at the position, with its text in a buffer all queries share (valid until the next query).
// 0 for an item, 1 for a separator (only the kind is read), -1 on failure.
int QueryMenuItem(plat::MenuHandle menu, plat::MenuItemQuery* info, int position);
// Appends the menu's items, separators skipped and each submenu right after its item, to the item table
// until it holds 128. 0, or -1 when the menu or one of its items cannot be read.
int CollectMenuItems(plat::MenuHandle menu);
// The text (at most 127 bytes and a terminator) of the first collected item with the command ID. 0, or -1
// with no menu in use or no item with the ID.
int LookUpMenuItemText(int commandId, char* buffer);

// 1 when the main window has a menu in use that is shown now: at all times, in windowed mode, or while
// shown automatically in full screen; never while the user hid it.
int TestMenuVisible();
// Shows (1) or hides (0) the menu on the user's behalf; the window follows when its visibility changes,
// keeping its client size. Returns 0.
int ApplyMenuVisibility(int flag);
// The pump's per-pass menu update in full screen: the menu shows while the mouse is near the top of the
// screen. Returns 0.
int UpdateMenuAutoShow();
// Puts the menu in use on the main window, or takes it off. Both return 0.
int AttachMenu();
int DetachMenu();

// WM_COMMAND: a tool-bar button's click, or a menu command for the callbacks and the selected-command
// list. Returns 0.
int HandleMenuCommand(plat::WPARAM wParam);

// The main window's creation: the menu in use is collected afresh. Returns 0.
int PrepareMenuInUse();
// The main window's ending: the menu is taken off and destroyed, and a windowed tool bar closed, with
// their records cleared. Returns 0.
int ReleaseMenuAndToolBar();

}  // namespace vorna
