// Menus: items at positions, each a text item with a command ID, state and perhaps a submenu, or a
// separator; and the menu set on a window. SDL has no menu bar, so a window's menu is kept but not drawn
// and takes no room from the client area; its commands reach the window as WM_COMMAND (low word: the ID)
// from whoever posts them. Texts are bytes in the layer's code page. Menus belong to the main thread.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

class Menu;
using MenuHandle = Menu*;

enum class MenuItemKind : std::uint32_t { Text, Separator };

inline constexpr std::uint32_t MENUSTATE_GRAYED = 0x0001;
inline constexpr std::uint32_t MENUSTATE_CHECKED = 0x0002;

// The fields a MenuItemQuery asks for.
inline constexpr std::uint32_t MENUFIELD_KIND = 0x01;
inline constexpr std::uint32_t MENUFIELD_STATE = 0x02;
inline constexpr std::uint32_t MENUFIELD_ID = 0x04;
inline constexpr std::uint32_t MENUFIELD_SUBMENU = 0x08;
inline constexpr std::uint32_t MENUFIELD_TEXT = 0x10;

// An item to insert. A separator's other fields are ignored.
struct MenuItem {
    MenuItemKind kind;
    std::uint32_t state;
    std::uint16_t id;
    MenuHandle submenu;  // null, or a menu that is nobody's submenu yet
    const char* text;    // null reads as empty
};

// What GetMenuItemInfo fills: only the fields named in `fields`; the text (MENUFIELD_TEXT) at most
// textBytes - 1 bytes into `text`, terminated.
struct MenuItemQuery {
    std::uint32_t fields;
    MenuItemKind kind;
    std::uint32_t state;
    std::uint16_t id;
    MenuHandle submenu;
    char* text;
    int textBytes;
};

MenuHandle CreateMenu();
// Destroys the menu with its submenus and takes it off any window. False for an unknown menu and for a
// menu that is still another item's submenu.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// Inserts before the item at `position`; a negative position or one past the end appends. False for an
// unknown menu, and for a submenu that is unknown, already placed, or the menu itself or one above it
// (so the items form a tree that every walk ends in).
bool InsertMenuItem(MenuHandle menu, int position, const MenuItem& item);
// -1 for an unknown menu.
int GetMenuItemCount(MenuHandle menu);
// False for an unknown menu or a position without an item.
bool GetMenuItemInfo(MenuHandle menu, int position, MenuItemQuery* query);

// Sets (or, with null, takes off) the window's menu. False for a window that does not exist or an
// unknown menu.
bool SetMenu(WindowHandle window, MenuHandle menu);
// Null when the window has none.
MenuHandle GetMenu(WindowHandle window);

}  // namespace plat
