/*
 * Builds and reads the window state's menu-item table. CollectMenuItems walks a menu depth-first
 * through QueryMenuItem and records each non-separator item's menu, position and ID.
 * LookUpMenuItemText finds an ID in that table and queries the platform again for the item's
 * current text. Queried text lands in one file-level buffer, so a caller copies it before the next
 * query.
 */
#include <cstdint>

#include "core/menu/menu.h"
#include "core/string/string_functions.h"
#include "core/window/window_state.h"

namespace vorna {

namespace {

constexpr int kMaxItemPosition = 0xFFFF;  // positions are kept in 16 bits

char g_queriedItemText[kMenuItemTextBytes];

void AppendItemEntry(plat::MenuHandle menu, int position, const plat::MenuItemQuery& info) {
    WINDOWSTATE& state = g_windowState;
    // A full table or a position beyond 16 bits drops the item without error, and collection goes
    // on.
    if (state.menuItemCount >= kMaxMenuItems || position > kMaxItemPosition) return;
    MENUITEMENTRY& entry = state.menuItems[state.menuItemCount++];
    entry.menu = menu;
    entry.position = static_cast<std::uint16_t>(position);
    entry.commandId = info.id;
    CopyStringN(entry.text, info.text, kMenuItemTextBytes - 1);
}

}  // namespace

int QueryMenuItem(plat::MenuHandle menu, plat::MenuItemQuery* info, int position) {
    *info = plat::MenuItemQuery{};
    // The first query asks only for the kind, so a separator is answered without its text being
    // read.
    info->fields = plat::MENUFIELD_KIND;
    if (!plat::GetMenuItemInfo(menu, position, info)) return -1;
    if (info->kind == plat::MenuItemKind::Separator) return 1;
    info->fields = plat::MENUFIELD_KIND | plat::MENUFIELD_STATE | plat::MENUFIELD_ID |
                   plat::MENUFIELD_SUBMENU | plat::MENUFIELD_TEXT;
    info->text = g_queriedItemText;
    info->textBytes = kMenuItemTextBytes;
    return plat::GetMenuItemInfo(menu, position, info) ? 0 : -1;
}

int CollectMenuItems(plat::MenuHandle menu) {
    const int count = plat::GetMenuItemCount(menu);
    if (count < 0) return -1;
    for (int position = 0; position < count; ++position) {
        plat::MenuItemQuery info{};
        const int kind = QueryMenuItem(menu, &info, position);
        if (kind < 0) return -1;
        if (kind == 1) continue;
        AppendItemEntry(menu, position, info);
        // A submenu's items follow its own entry. A failure anywhere in the subtree ends the whole
        // collection with -1 and leaves the entries already appended.
        if (info.submenu != nullptr && CollectMenuItems(info.submenu) != 0) return -1;
    }
    return 0;
}

int LookUpMenuItemText(int commandId, char* buffer) {
    const WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0 || buffer == nullptr) return -1;
    // The ID is compared as 16 bits, so 0x10005 matches an entry with ID 5.
    const auto id = static_cast<std::uint16_t>(commandId);
    for (int i = 0; i < state.menuItemCount; ++i) {
        const MENUITEMENTRY& entry = state.menuItems[i];
        if (entry.commandId != id) continue;
        plat::MenuItemQuery info{};
        // Only the first matching entry counts; if querying it fails, the lookup fails without
        // trying later entries with the same ID.
        if (QueryMenuItem(entry.menu, &info, entry.position) != 0) return -1;
        CopyStringN(buffer, info.text, kMenuItemTextBytes - 1);
        return 0;
    }
    return -1;
}

}  // namespace vorna
