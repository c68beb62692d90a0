/*
 * Keeps menus in a process-wide table that owns each Menu by its address, plus a map from each
 * window to its menu, all behind one mutex. Every public function takes the mutex and checks each
 * handle against the table before touching what it points to. An item's submenu is linked back
 * through the parent field, which is set on insertion, so menus form trees. Only a root can be
 * destroyed, and that frees its whole tree and takes it off windows.
 */
#include "platform/window/menu.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/window.h"

namespace plat {

// A MenuHandle is the address of one of these, owned by the table in MenuTables.
class Menu {
  public:
    struct Entry {
        MenuItemKind kind;
        std::uint32_t state;
        std::uint16_t id;
        MenuHandle submenu;
        std::string text;
    };
    std::vector<Entry> items;
    MenuHandle parent = nullptr;  // the menu whose item opens this one
};

namespace {

// Handles are checked against the live menus, so a stale or made-up one fails instead of being used.
struct MenuTables {
    std::mutex mutex;
    std::unordered_map<MenuHandle, std::unique_ptr<Menu>> menus;
    std::unordered_map<WindowHandle, MenuHandle> windowMenus;
};

// Built on first use; the local static is initialised once even when threads reach it together.
MenuTables& Tables() {
    static MenuTables tables;
    return tables;
}

// The caller must hold tables.mutex.
bool IsKnown(const MenuTables& tables, MenuHandle menu) {
    return menu != nullptr && tables.menus.count(menu) != 0;
}

// Walks from menu up through its parents. Example: root R holds C; asking whether R is
// self-or-above C visits C, then R, and answers true, so inserting R into C is refused and no
// parent chain loops.
bool IsSelfOrAbove(MenuHandle candidate, MenuHandle menu) {
    for (MenuHandle walk = menu; walk != nullptr; walk = walk->parent) {
        if (walk == candidate) return true;
    }
    return false;
}

// Frees children before the menu itself, because erasing the menu's entry destroys the Menu and
// the item list this loop reads. Each freed menu is also taken off every window showing it.
void DestroyTree(MenuTables& tables, MenuHandle menu) {
    for (const Menu::Entry& item : menu->items) {
        if (item.submenu != nullptr) DestroyTree(tables, item.submenu);
    }
    std::erase_if(tables.windowMenus, [menu](const auto& pair) { return pair.second == menu; });
    tables.menus.erase(menu);
}

// Example: "Open" into textBytes 3 copies "Op" and puts the terminator at index 2. A null buffer
// or textBytes of 0 or less writes nothing.
void CopyText(const std::string& text, MenuItemQuery* query) {
    if (query->text == nullptr || query->textBytes <= 0) return;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(query->textBytes - 1));
    std::memcpy(query->text, text.data(), length);
    query->text[length] = '\0';
}

}  // namespace

MenuHandle CreateMenu() {
    MenuTables& tables = Tables();
    auto menu = std::make_unique<Menu>();
    const MenuHandle handle = menu.get();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    tables.menus.emplace(handle, std::move(menu));
    return handle;
}

bool DestroyMenu(MenuHandle menu) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    // A submenu is refused so its parent never keeps an item pointing at a freed menu; it goes
    // only with its root.
    if (!IsKnown(tables, menu) || menu->parent != nullptr) return false;
    DestroyTree(tables, menu);
    return true;
}

bool IsMenu(MenuHandle menu) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    return IsKnown(tables, menu);
}

bool InsertMenuItem(MenuHandle menu, int position, const MenuItem& item) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    if (!IsKnown(tables, menu)) return false;
    const bool separator = item.kind == MenuItemKind::Separator;
    const MenuHandle submenu = separator ? nullptr : item.submenu;
    if (submenu != nullptr &&
        (!IsKnown(tables, submenu) || submenu->parent != nullptr || IsSelfOrAbove(submenu, menu))) {
        return false;
    }
    Menu::Entry entry{item.kind, separator ? 0 : item.state, separator ? std::uint16_t{0} : item.id, submenu,
                      separator || item.text == nullptr ? std::string() : std::string(item.text)};
    const auto count = static_cast<int>(menu->items.size());
    // Example: with 3 items, position 5 or -1 appends at index 3, and position 0 inserts at the
    // front.
    const int at = position < 0 || position > count ? count : position;
    menu->items.insert(std::next(menu->items.begin(), at), std::move(entry));
    // Marks the submenu as placed, which blocks inserting it again and makes DestroyMenu refuse
    // it.
    if (submenu != nullptr) submenu->parent = menu;
    return true;
}

int GetMenuItemCount(MenuHandle menu) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    return IsKnown(tables, menu) ? static_cast<int>(menu->items.size()) : -1;
}

bool GetMenuItemInfo(MenuHandle menu, int position, MenuItemQuery* query) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    if (query == nullptr || !IsKnown(tables, menu) || position < 0 ||
        position >= static_cast<int>(menu->items.size())) {
        return false;
    }
    const Menu::Entry& item = menu->items[static_cast<std::size_t>(position)];
    if ((query->fields & MENUFIELD_KIND) != 0) query->kind = item.kind;
    if ((query->fields & MENUFIELD_STATE) != 0) query->state = item.state;
    if ((query->fields & MENUFIELD_ID) != 0) query->id = item.id;
    if ((query->fields & MENUFIELD_SUBMENU) != 0) query->submenu = item.submenu;
    if ((query->fields & MENUFIELD_TEXT) != 0) CopyText(item.text, query);
    return true;
}

bool SetMenu(WindowHandle window, MenuHandle menu) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    // A null menu is accepted and clears the window's menu.
    if (!IsWindow(window) || (menu != nullptr && !IsKnown(tables, menu))) return false;
    if (menu == nullptr) {
        tables.windowMenus.erase(window);
    } else {
        tables.windowMenus[window] = menu;
    }
    return true;
}

MenuHandle GetMenu(WindowHandle window) {
    MenuTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    const auto found = tables.windowMenus.find(window);
    if (found == tables.windowMenus.end()) return nullptr;
    // A destroyed window keeps no menu.
    if (!IsWindow(window)) {
        tables.windowMenus.erase(found);
        return nullptr;
    }
    return found->second;
}

}  // namespace plat
