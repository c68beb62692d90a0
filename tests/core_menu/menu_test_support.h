// Menus and tool bars as the engine's callers would set them: built with the platform's objects and put
// into the window state, whose fields are the only setters the engine has for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/window/window_state.h"
#include "platform/window/menu.h"
#include "platform/window/tool_bar.h"

namespace vorna::testing {

inline void AppendText(plat::MenuHandle menu, std::uint16_t id, const char* text,
                       plat::MenuHandle submenu = nullptr) {
    ASSERT_TRUE(
        plat::InsertMenuItem(menu, -1, plat::MenuItem{plat::MenuItemKind::Text, 0, id, submenu, text}));
}

inline void AppendSeparator(plat::MenuHandle menu) {
    ASSERT_TRUE(plat::InsertMenuItem(menu, -1,
                                     plat::MenuItem{plat::MenuItemKind::Separator, 0, 0, nullptr, nullptr}));
}

// File(10) {Open(11), -, Save(12)}, -, Edit(20) {Copy(21)}, Help(30)
inline plat::MenuHandle MakeApplicationMenu() {
    const plat::MenuHandle file = plat::CreateMenu();
    AppendText(file, 11, "Open");
    AppendSeparator(file);
    AppendText(file, 12, "Save");
    const plat::MenuHandle edit = plat::CreateMenu();
    AppendText(edit, 21, "Copy");
    const plat::MenuHandle menu = plat::CreateMenu();
    AppendText(menu, 10, "File", file);
    AppendSeparator(menu);
    AppendText(menu, 20, "Edit", edit);
    AppendText(menu, 30, "Help");
    return menu;
}

// Settings kept across the window's creation, as a menu setter would leave them.
inline void UseMenu(plat::MenuHandle menu) {
    g_windowState.menu = menu;
    g_windowState.menuInUse = 1;
}

// Buttons: [0] push 1, [1] separator 3, [2] check 2, [3] push 3, with the bar as tall as 16-pixel images.
inline void UseToolBar() {
    static const TOOLBARBUTTON kButtons[] = {
        {1, 0, plat::TOOLBUTTON_PUSH, plat::TOOLSTATE_ENABLED, 0},
        {3, 0, plat::TOOLBUTTON_SEPARATOR, 0, 0},
        {2, 1, plat::TOOLBUTTON_CHECK, plat::TOOLSTATE_ENABLED, 0},
        {3, 2, plat::TOOLBUTTON_PUSH, plat::TOOLSTATE_ENABLED, 0},
    };
    WINDOWSTATE& state = g_windowState;
    state.toolBarWindow = plat::CreateToolBar(state.mainWindow, 16);
    ASSERT_NE(state.toolBarWindow, nullptr);
    state.toolBarExists = 1;
    state.toolBarButtonCount = 0;
    for (const TOOLBARBUTTON& button : kButtons) {
        ASSERT_TRUE(plat::AddToolButton(
            state.toolBarWindow,
            plat::ToolButton{button.commandId, button.imageIndex, button.kind, button.state}));
        state.toolBarButtons[state.toolBarButtonCount++] = button;
    }
}

inline int ToolBarRectHeight() {
    plat::Rect bar{};
    plat::GetToolBarRect(g_windowState.toolBarWindow, &bar);
    return bar.bottom - bar.top;
}

}  // namespace vorna::testing
