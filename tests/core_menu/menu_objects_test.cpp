// The platform's menu and tool-bar objects under the engine's menu code: the refusals that keep every walk
// of a menu finite and every stale handle harmless.
#include <gtest/gtest.h>

#include <cstring>

#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"
#include "platform/window/menu.h"
#include "platform/window/tool_bar.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using testing::AppendText;

// Builds a text item with id 1 that opens the given submenu, so each insertion below tries to hang
// that menu under another one.
plat::MenuItem Opening(plat::MenuHandle submenu) {
    return plat::MenuItem{plat::MenuItemKind::Text, 0, 1, submenu, "opens"};
}

TEST(MenuObjects, SubmenusFormATree) {
    const plat::MenuHandle top = plat::CreateMenu();
    const plat::MenuHandle middle = plat::CreateMenu();
    const plat::MenuHandle other = plat::CreateMenu();
    ASSERT_TRUE(plat::InsertMenuItem(top, -1, Opening(middle)));
    EXPECT_FALSE(plat::InsertMenuItem(middle, -1, Opening(top)));     // a menu above
    EXPECT_FALSE(plat::InsertMenuItem(middle, -1, Opening(middle)));  // itself
    EXPECT_FALSE(plat::InsertMenuItem(other, -1, Opening(middle)));   // already placed
    EXPECT_FALSE(plat::DestroyMenu(middle));                          // still an item's submenu
    // Destroying the root takes its placed submenu with it, so the middle handle is dead
    // afterwards: IsMenu is false, insertion refuses it and the item count reads -1.
    EXPECT_TRUE(plat::DestroyMenu(top));
    EXPECT_FALSE(plat::IsMenu(middle));
    EXPECT_FALSE(plat::InsertMenuItem(other, -1, Opening(middle)));  // gone with its menu
    EXPECT_EQ(plat::GetMenuItemCount(middle), -1);
    EXPECT_TRUE(plat::DestroyMenu(other));
}

TEST(MenuObjects, InsertionPlacesItemsAndQueriesFillWhatIsAsked) {
    const plat::MenuHandle menu = plat::CreateMenu();
    AppendText(menu, 2, "second");
    // Index 0 puts the new item before the appended "second", so item 0 is the grayed text with id
    // 1 and item 1 holds id 2.
    ASSERT_TRUE(plat::InsertMenuItem(menu, 0,
                                     plat::MenuItem{plat::MenuItemKind::Text, plat::MENUSTATE_GRAYED, 1,
                                                    nullptr, "a rather long first text"}));
    // The eight-byte buffer holds seven characters and the terminator, so the long text comes back
    // cut to "a rathe".
    char text[8] = "";
    // Kind and state are preset to values no item has; only the fields named in the mask are
    // written, so these values show that the others were left alone.
    plat::MenuItemQuery query{plat::MENUFIELD_ID | plat::MENUFIELD_TEXT,
                              plat::MenuItemKind::Separator,
                              99,
                              0,
                              nullptr,
                              text,
                              sizeof text};
    ASSERT_TRUE(plat::GetMenuItemInfo(menu, 0, &query));
    EXPECT_EQ(query.id, 1);
    EXPECT_STREQ(text, "a rathe");
    EXPECT_EQ(query.kind, plat::MenuItemKind::Separator);  // not asked for
    EXPECT_EQ(query.state, 99u);
    query.fields = plat::MENUFIELD_STATE;
    ASSERT_TRUE(plat::GetMenuItemInfo(menu, 0, &query));
    EXPECT_EQ(query.state, plat::MENUSTATE_GRAYED);
    // With two items index 2 is past the end, and -1, which appends on insertion, is no index for
    // a query.
    EXPECT_FALSE(plat::GetMenuItemInfo(menu, 2, &query));
    EXPECT_FALSE(plat::GetMenuItemInfo(menu, -1, &query));
    plat::DestroyMenu(menu);
}

using WindowObjectsTest = testing::EngineTest;

TEST_F(WindowObjectsTest, DestroyedMenuLeavesItsWindow) {
    ASSERT_EQ(InitializeEngine(), 0);
    const plat::WindowHandle window = g_windowState.mainWindow;
    const plat::MenuHandle menu = plat::CreateMenu();
    ASSERT_TRUE(plat::SetMenu(window, menu));
    EXPECT_EQ(plat::GetMenu(window), menu);
    // Destroying the menu attached to the window also detaches it, so GetMenu turns to null and
    // the old handle can no longer be set.
    ASSERT_TRUE(plat::DestroyMenu(menu));
    EXPECT_EQ(plat::GetMenu(window), nullptr);
    EXPECT_FALSE(plat::SetMenu(window, menu));
    EXPECT_FALSE(plat::SetMenu(nullptr, nullptr));
}

TEST_F(WindowObjectsTest, ToolBarSpansItsWindowAndDeletesByIndex) {
    ASSERT_EQ(InitializeEngine(), 0);
    // A bar for zero-pixel images is refused.
    EXPECT_EQ(plat::CreateToolBar(g_windowState.mainWindow, 0), nullptr);
    const plat::ToolBarHandle bar = plat::CreateToolBar(g_windowState.mainWindow, 16);
    ASSERT_NE(bar, nullptr);
    // Each button takes its id as both command id and image index, landing at indexes 0, 1 and 2.
    for (int id = 1; id <= 3; ++id) ASSERT_TRUE(plat::AddToolButton(bar, plat::ToolButton{id, id, 0, 0}));
    // Deleting index 1 removes id 2 and leaves two buttons, so index 2 is then past the end and id
    // 3 moves down to index 1.
    ASSERT_TRUE(plat::DeleteToolButton(bar, 1));
    EXPECT_FALSE(plat::DeleteToolButton(bar, 2));
    plat::ToolButton button{};
    ASSERT_TRUE(plat::GetToolButton(bar, 1, &button));
    EXPECT_EQ(button.commandId, 3);
    plat::Rect rect{};
    ASSERT_TRUE(plat::GetToolBarRect(bar, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    // The bar starts at the top-left corner and runs the full 640-pixel width of the window.
    EXPECT_EQ(rect.right, 640);
    ASSERT_TRUE(plat::DestroyToolBar(bar));
    // After destruction each call tried here refuses the handle.
    EXPECT_FALSE(plat::GetToolBarRect(bar, &rect));
    EXPECT_FALSE(plat::AddToolButton(bar, button));
}

}  // namespace
}  // namespace vorna
