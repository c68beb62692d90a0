/*
 * Tests how a menu tree is flattened into the g_windowState.menuItems table, and the two lookups
 * built on menus. CollectMenuItems walks a menu in order, puts each submenu's items right after
 * the item that opens it, skips separators and stops at 128 entries; each entry records the menu
 * that holds it, its position there and its text. QueryMenuItem reports a separator, a text item
 * or a missing position through its return value. LookUpMenuItemText, run after InitializeEngine,
 * finds an item's text by command ID. The small builders produce flat, full and separator-only
 * menus for the parameterized cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/menu/menu.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"

namespace vorna {
namespace {

using testing::AppendSeparator;
using testing::AppendText;
using testing::EngineTest;

// Command IDs of the collected entries in table order, the form the cases compare.
std::vector<std::uint16_t> CollectedIds() {
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < g_windowState.menuItemCount; ++i) ids.push_back(g_windowState.menuItems[i].commandId);
    return ids;
}

// Inclusive on both ends: IdRange(1, 128) holds 128 IDs.
std::vector<std::uint16_t> IdRange(int first, int last) {
    std::vector<std::uint16_t> ids;
    for (int id = first; id <= last; ++id) ids.push_back(static_cast<std::uint16_t>(id));
    return ids;
}

// Items get IDs 1 to count and all share the text "item", so only the IDs tell them apart.
plat::MenuHandle MakeFlatMenu(int count) {
    const plat::MenuHandle menu = plat::CreateMenu();
    for (int id = 1; id <= count; ++id) AppendText(menu, static_cast<std::uint16_t>(id), "item");
    return menu;
}

// 127 items, then one whose submenu no longer fits, then one more.
plat::MenuHandle MakeMenuFullBeforeSubmenu() {
    const plat::MenuHandle menu = MakeFlatMenu(127);
    const plat::MenuHandle tail = plat::CreateMenu();
    AppendText(tail, 500, "late");
    AppendText(menu, 128, "opens late", tail);
    AppendText(menu, 129, "after");
    return menu;
}

// A menu with items but no text entries, so the table must stay empty.
plat::MenuHandle MakeMenuOfSeparators() {
    const plat::MenuHandle menu = plat::CreateMenu();
    AppendSeparator(menu);
    AppendSeparator(menu);
    return menu;
}

// A menu builder paired with the IDs the table must hold afterwards, in order.
struct CollectCase {
    const char* name;
    plat::MenuHandle (*build)();
    std::vector<std::uint16_t> expectedIds;
};

class CollectMenuItemsTest : public ::testing::TestWithParam<CollectCase> {
  protected:
    // Only the window state is reset; no engine is started, so CollectMenuItems works on its own
    // here.
    void SetUp() override { g_windowState = WINDOWSTATE{}; }
};

TEST_P(CollectMenuItemsTest, TableHoldsItemsInMenuOrder) {
    const CollectCase& c = GetParam();
    // Each case builds its own menu and destroys it at the end, so cases share no handles.
    const plat::MenuHandle menu = c.build();
    EXPECT_EQ(CollectMenuItems(menu), 0);
    EXPECT_EQ(CollectedIds(), c.expectedIds);
    plat::DestroyMenu(menu);
}

// The application menu yields 10, 11, 12 from the first submenu, then 20, 21, then 30. In the
// full-menu case, item 128 takes the last slot, so its submenu's item 500 and the later item 129
// are both left out.
const CollectCase kCollectCases[] = {
    {"SubmenusFollowTheirItemAndSeparatorsAreSkipped",
     testing::MakeApplicationMenu,
     {10, 11, 12, 20, 21, 30}},
    {"TwoHundredItemsFillTheTableWithTheFirst128", [] { return MakeFlatMenu(200); }, IdRange(1, 128)},
    {"ASubmenuPastTheEndAddsNothing", MakeMenuFullBeforeSubmenu, IdRange(1, 128)},
    {"SeparatorsAloneAddNothing", MakeMenuOfSeparators, {}},
};

INSTANTIATE_TEST_SUITE_P(Menus, CollectMenuItemsTest, ::testing::ValuesIn(kCollectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries record the submenu that holds them: Save is entry 2 and lives in the submenu opened at
// top-level position 0.
TEST(CollectMenuItemsEntries, EntriesNameTheirMenuPositionAndText) {
    g_windowState = WINDOWSTATE{};
    const plat::MenuHandle menu = testing::MakeApplicationMenu();
    ASSERT_EQ(CollectMenuItems(menu), 0);
    ASSERT_EQ(g_windowState.menuItemCount, 6);
    const MENUITEMENTRY& save = g_windowState.menuItems[2];
    plat::MenuItemQuery info{};
    info.fields = plat::MENUFIELD_SUBMENU;
    ASSERT_TRUE(plat::GetMenuItemInfo(menu, 0, &info));
    EXPECT_EQ(save.menu, info.submenu);
    // Positions count separators too, so Save is at 2 even though it is only the second collected
    // item of that submenu.
    EXPECT_EQ(save.position, 2);  // after the separator
    EXPECT_STREQ(save.text, "Save");
    EXPECT_EQ(g_windowState.menuItems[5].position, 3);
    // A null menu is refused with -1.
    EXPECT_EQ(CollectMenuItems(nullptr), -1);
    plat::DestroyMenu(menu);
}

// Return values: 1 for a separator, 0 for a text item with id, text and submenu filled in, and -1
// for a position past the end or a destroyed menu.
TEST(QueryMenuItemKinds, SeparatorsTextItemsAndMissingPositions) {
    const plat::MenuHandle menu = testing::MakeApplicationMenu();
    plat::MenuItemQuery info{};
    EXPECT_EQ(QueryMenuItem(menu, &info, 1), 1);
    EXPECT_EQ(QueryMenuItem(menu, &info, 2), 0);
    EXPECT_EQ(info.id, 20);
    EXPECT_STREQ(info.text, "Edit");
    EXPECT_NE(info.submenu, nullptr);
    EXPECT_EQ(QueryMenuItem(menu, &info, 4), -1);
    plat::DestroyMenu(menu);
    EXPECT_EQ(QueryMenuItem(menu, &info, 0), -1);
}

// menuInUse is written into the window state before the lookup; expectedText is what the buffer
// must hold afterwards.
struct LookUpCase {
    const char* name;
    int menuInUse;
    int commandId;
    int expectedResult;
    const char* expectedText;
};

class LookUpMenuItemTextTest : public EngineTest, public ::testing::WithParamInterface<LookUpCase> {};

// The engine is initialized with the application menu first, so the lookup runs on the engine's
// own copy of the menu.
TEST_P(LookUpMenuItemTextTest, FindsTheFirstItemWithTheId) {
    const LookUpCase& c = GetParam();
    testing::UseMenu(testing::MakeApplicationMenu());
    ASSERT_EQ(InitializeEngine(), 0);
    g_windowState.menuInUse = c.menuInUse;
    // The buffer is prefilled so a failed lookup can be seen to leave it unwritten.
    char text[kMenuItemTextBytes] = "untouched";
    EXPECT_EQ(LookUpMenuItemText(c.commandId, text), c.expectedResult);
    EXPECT_STREQ(text, c.expectedText);
    // Restored so that later tests built on the engine do not start with the menu switched off.
    g_windowState.menuInUse = 1;
}

// 0x1000C finds Save because only the low 16 bits, 12, are compared; an unknown ID or menuInUse 0
// returns -1.
const LookUpCase kLookUpCases[] = {
    {"ItemInASubmenu", 1, 12, 0, "Save"},
    {"IdsCompareAsSixteenBits", 1, 0x1000C, 0, "Save"},
    {"UnknownId", 1, 99, -1, "untouched"},
    {"NoMenuInUse", 0, 12, -1, "untouched"},
};

INSTANTIATE_TEST_SUITE_P(Texts, LookUpMenuItemTextTest, ::testing::ValuesIn(kLookUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna
