/*
 * Checks when the engine puts the menu on the main window and when it shows the cursor, both in
 * full screen and in a window. Each fixture builds the application menu and marks it in use before
 * InitializeEngine, so window creation finds it. The full-screen fixture then installs a hook,
 * switches with ChangeWindowMode(0) and restores the engine's hooks on teardown. Tests place the
 * mouse with SetCursorPos, drive UpdateMenuAutoShow, SetCursorVisibility and ApplyMenuVisibility,
 * and read back the window's menu and the flags in g_windowState.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/activation/window_mode.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/menu/menu.h"
#include "core/mouse/mouse.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using testing::EngineTest;

// ShowCursor returns the display count after its change, so raising it, subtracting one and
// lowering it again reads the count without changing it; below zero means hidden.
int CursorCount() {
    const int count = plat::ShowCursor(true) - 1;
    plat::ShowCursor(false);
    return count;
}

// Installed as isDirect3DDrawing so the engine takes its device-drawing path.
int DrawsWithDevice() {
    return 1;
}

// Installed as prepareFullScreenSize before the switch to full screen, reporting 0 on every call.
int FullScreenSizeServed() {
    return 0;
}

// A function-local static, so the record outlives each call to the hook; the test that uses it
// clears it first.
std::vector<int>& MenuDialogModeCalls() {
    static std::vector<int> calls;
    return calls;
}

// Records each flag the engine passes to setMenuDialogMode, in call order.
int RecordMenuDialogMode(int flag) {
    MenuDialogModeCalls().push_back(flag);
    return 0;
}

// A window switched to full screen with a menu in use; the switch hides the cursor. (A full-screen start
// without graphics falls back to a window.)
class FullScreenMenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        menu_ = testing::MakeApplicationMenu();
        testing::UseMenu(menu_);
        ASSERT_EQ(InitializeEngine(), 0);
        // Saved after initialisation, so TearDown puts back the hooks the engine started with and
        // drops any a test installs.
        savedHooks_ = g_engineHooks;
        g_engineHooks.prepareFullScreenSize = FullScreenSizeServed;
        // The switch must leave the cursor hidden in both the engine's flag and the system count,
        // the state every full-screen test starts from.
        ASSERT_EQ(ChangeWindowMode(0), 0);
        ASSERT_EQ(g_windowState.cursorShown, 0);
        ASSERT_LT(CursorCount(), 0);
    }
    void TearDown() override {
        g_engineHooks = savedHooks_;
        EngineTest::TearDown();
    }

    plat::MenuHandle menu_ = nullptr;
    ENGINEHOOKS savedHooks_{};
};

TEST_F(FullScreenMenuTest, FullScreenTakesTheMenuOff) {
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), nullptr);
    EXPECT_EQ(TestMenuVisible(), 0);
}

// One menu setting per row, with whether the cursor should end up shown.
struct CursorCase {
    const char* name;
    int menuInUse;
    int hiddenByUser;
    int alwaysShown;
    int autoShowCount;
    int expectedShown;
};

class ReevaluatedCursorTest : public FullScreenMenuTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ReevaluatedCursorTest, VisibleMenuShowsTheCursorWhateverTheSetting) {
    const CursorCase& c = GetParam();
    WINDOWSTATE& state = g_windowState;
    state.menuInUse = c.menuInUse;
    state.menuHiddenByUser = c.hiddenByUser;
    state.menuAlwaysShown = c.alwaysShown;
    state.menuAutoShowCount = c.autoShowCount;
    // SetCursorVisibility(-1) leaves cursorVisible at 0 yet recomputes cursorShown from the menu:
    // shown only when the menu is in use, not hidden by the user, and either always shown or
    // auto-shown by a positive count.
    EXPECT_EQ(SetCursorVisibility(-1), 0);
    EXPECT_EQ(state.cursorVisible, 0);
    EXPECT_EQ(state.cursorShown, c.expectedShown);
    EXPECT_EQ(CursorCount() >= 0, c.expectedShown == 1);
    // Puts menuInUse back to the value UseMenu gave it, since the NoMenuInUse row clears it.
    state.menuInUse = 1;
}

// An auto-shown or always-shown menu shows the cursor; a zero count without always-shown, a user's
// hiding, or no menu in use hides it even with the other flags set.
const CursorCase kCursorCases[] = {
    {"AutoShownMenu", 1, 0, 0, 1, 1},      {"MenuShownAtAllTimes", 1, 0, 1, 0, 1},
    {"MenuAwayFromTheTop", 1, 0, 0, 0, 0}, {"MenuHiddenByTheUser", 1, 1, 1, 1, 0},
    {"NoMenuInUse", 0, 0, 1, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Cursor, ReevaluatedCursorTest, ::testing::ValuesIn(kCursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One mouse height per row, with the auto-show count before one update and the count, menu and
// cursor expected after it.
struct AutoShowCase {
    const char* name;
    bool device;
    int countBefore;  // as the window procedure left it
    int mouseY;
    int expectedCount;
    bool expectedAttached;
    int expectedShown;
};

class AutoShowTest : public FullScreenMenuTest, public ::testing::WithParamInterface<AutoShowCase> {};

TEST_P(AutoShowTest, MouseNearTheTopShowsTheMenu) {
    const AutoShowCase& c = GetParam();
    if (c.device) g_engineHooks.isDirect3DDrawing = DrawsWithDevice;
    g_windowState.menuAutoShowCount = c.countBefore;
    ASSERT_TRUE(plat::SetCursorPos(100, c.mouseY));
    EXPECT_EQ(UpdateMenuAutoShow(), 0);
    EXPECT_EQ(g_windowState.menuAutoShowCount, c.expectedCount);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), c.expectedAttached ? menu_ : nullptr);
    EXPECT_EQ(g_windowState.menuAttached, c.expectedAttached ? 1 : 0);
    EXPECT_EQ(g_windowState.cursorShown, c.expectedShown);
}

// The band near the top ends at row 59: y 59 attaches the menu and y 60 drops the count to 0. With
// device drawing the count of 1 stays and the menu is attached even at y 200, while the cursor
// follows only the band.
const AutoShowCase kAutoShowCases[] = {
    {"SoftwareNearTheTop", false, 0, 10, 1, true, 1},
    {"SoftwareLastRowOfTheBand", false, 0, 59, 1, true, 1},
    {"SoftwareBelowTheBand", false, 1, 60, 0, false, 0},
    {"DeviceAttachesAndReappliesTheCursorNearTheTop", true, 1, 10, 1, true, 1},
    {"DeviceAttachesButLeavesTheCursorBelowTheBand", true, 1, 200, 1, true, 0},
};

INSTANTIATE_TEST_SUITE_P(AutoShow, AutoShowTest, ::testing::ValuesIn(kAutoShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In software, moving out of the band takes the menu off again and hides the cursor in both the
// flag and the system count.
TEST_F(FullScreenMenuTest, SoftwareMenuComesAndGoesWithTheMouse) {
    ASSERT_TRUE(plat::SetCursorPos(100, 5));
    UpdateMenuAutoShow();
    ASSERT_EQ(plat::GetMenu(g_windowState.mainWindow), menu_);
    ASSERT_TRUE(plat::SetCursorPos(100, 300));
    UpdateMenuAutoShow();
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), nullptr);
    EXPECT_EQ(g_windowState.cursorShown, 0);
    EXPECT_LT(CursorCount(), 0);
}

// The software renderer's update gives the device the menu's dialog mode as the flag holds it; with device
// drawing the window procedure switches the device's mode instead.
TEST_F(FullScreenMenuTest, SoftwareUpdateAppliesTheMenuDialogModeAgain) {
    g_engineHooks.setMenuDialogMode = RecordMenuDialogMode;
    MenuDialogModeCalls().clear();
    ASSERT_TRUE(plat::SetCursorPos(100, 300));
    g_windowState.menuDialogMode = 1;
    UpdateMenuAutoShow();
    g_windowState.menuDialogMode = 0;
    UpdateMenuAutoShow();
    g_engineHooks.isDirect3DDrawing = DrawsWithDevice;
    UpdateMenuAutoShow();
    // The two software updates pass the flag as it stood, 1 then 0; the device-drawing update adds
    // no call.
    EXPECT_EQ(MenuDialogModeCalls(), (std::vector<int>{1, 0}));
}

// After the user hides the menu, a mouse in the band still raises the count to 1, but the menu
// stays off and the cursor hidden.
TEST_F(FullScreenMenuTest, MenuHiddenByTheUserStaysOffNearTheTop) {
    ApplyMenuVisibility(0);
    ASSERT_TRUE(plat::SetCursorPos(100, 5));
    UpdateMenuAutoShow();
    EXPECT_EQ(g_windowState.menuAutoShowCount, 1);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), nullptr);
    EXPECT_EQ(g_windowState.cursorShown, 0);
}

class WindowedMenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        menu_ = testing::MakeApplicationMenu();
        testing::UseMenu(menu_);
        ASSERT_EQ(InitializeEngine(), 0);
    }

    static plat::Rect Client() {
        plat::Rect client{};
        plat::GetClientRect(g_windowState.mainWindow, &client);
        return client;
    }

    plat::MenuHandle menu_ = nullptr;
};

TEST_F(WindowedMenuTest, WindowedStartCollectsAndAttachesTheMenu) {
    // Six text items, File, Open, Save, Edit, Copy and Help, across both submenus; the two
    // separators are not counted.
    EXPECT_EQ(g_windowState.menuItemCount, 6);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), menu_);
    EXPECT_EQ(TestMenuVisible(), 1);
}

TEST_F(WindowedMenuTest, ShowingAndHidingKeepTheClientSize) {
    ASSERT_EQ(ApplyMenuVisibility(1), 0);
    EXPECT_EQ(g_windowState.menuLastVisible, 1);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), menu_);
    ASSERT_EQ(ApplyMenuVisibility(0), 0);
    EXPECT_EQ(g_windowState.menuLastVisible, 0);
    EXPECT_EQ(g_windowState.menuHiddenByUser, 1);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), nullptr);
    // Hiding sets menuHiddenByUser and takes the menu off, yet the client stays 640 by 480 either
    // way, so the window's outer size is what changes.
    EXPECT_EQ(Client().right, 640);
    EXPECT_EQ(Client().bottom, 480);
    ASSERT_EQ(ApplyMenuVisibility(1), 0);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), menu_);
    EXPECT_EQ(Client().bottom, 480);
}

TEST_F(WindowedMenuTest, UpdateDoesNothingInWindowedMode) {
    // Even with the mouse a few pixels inside the top of the client area, the windowed update
    // leaves the auto-show count and last-visible flag at 0.
    ASSERT_TRUE(plat::SetCursorPos(g_windowState.clientRect.left + 10, g_windowState.clientRect.top + 5));
    UpdateMenuAutoShow();
    EXPECT_EQ(g_windowState.menuAutoShowCount, 0);
    EXPECT_EQ(g_windowState.menuLastVisible, 0);
}

TEST_F(WindowedMenuTest, ModeChangesTakeTheMenuOffAndPutItBack) {
    // Storing flag 0 takes the menu off the window and flag 1 puts the same handle back.
    StoreWindowModeFlag(0);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), nullptr);
    StoreWindowModeFlag(1);
    EXPECT_EQ(plat::GetMenu(g_windowState.mainWindow), menu_);
}

TEST_F(WindowedMenuTest, EndingDestroysTheMenuAndClearsItsRecords) {
    // Choosing Save (12) first leaves a selected-command record, so the checks below show that
    // ending clears it along with the menu and its item count.
    HandleMenuCommand(12);
    ASSERT_EQ(TerminateEngine(), 0);
    EXPECT_FALSE(plat::IsMenu(menu_));
    EXPECT_EQ(g_windowState.menuInUse, 0);
    EXPECT_EQ(g_windowState.menuItemCount, 0);
    EXPECT_EQ(g_windowState.selectedCommandCount, 0);
}

}  // namespace
}  // namespace vorna
