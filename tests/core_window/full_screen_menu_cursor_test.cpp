// The window procedure and the menu over a full screen the device draws: the top rows of the screen hit
// the menu bar, and the cursor coming over the menu shows it through the device's dialog-box mode.
#include <gtest/gtest.h>

#include <vector>

#include "core/activation/window_mode.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using plat::HTCAPTION;
using plat::HTCLIENT;
using plat::HTMENU;

// A function-local static, so the record exists before first use. SetUp clears it, so calls made
// during setup are not counted.
std::vector<int>& DialogModeCalls() {
    static std::vector<int> calls;
    return calls;
}

int RecordDialogMode(int flag) {
    DialogModeCalls().push_back(flag);
    return 0;
}

// Yes and No are fixed-answer hooks that tests install to switch the device drawing or the
// full-screen size preparation on or off.
int Yes() {
    return 1;
}

int No() {
    return 0;
}

// Full screen with a menu in use, drawn by the device unless a test says otherwise.
class FullScreenDeviceMenuTest : public testing::EngineTest {
  protected:
    // The order matters. The engine is initialized with a menu, and the hooks are saved after that
    // so TearDown restores them. Size preparation is turned off before switching to full screen
    // (mode 0). Device drawing and the dialog-mode recorder are set only after the switch.
    void SetUp() override {
        EngineTest::SetUp();
        testing::UseMenu(testing::MakeApplicationMenu());
        ASSERT_EQ(InitializeEngine(), 0);
        savedHooks_ = g_engineHooks;
        g_engineHooks.prepareFullScreenSize = No;
        ASSERT_EQ(ChangeWindowMode(0), 0);
        g_engineHooks.isDirect3DDrawing = Yes;
        g_engineHooks.setDeviceDialogMode = RecordDialogMode;
        DialogModeCalls().clear();
    }
    void TearDown() override {
        g_engineHooks = savedHooks_;
        EngineTest::TearDown();
    }

    // Moves the cursor, then sends a hit test with x in the low word and y in the high word.
    static plat::LRESULT HitTestAt(int y) {
        EXPECT_TRUE(plat::SetCursorPos(100, y));
        return plat::SendMessage(g_windowState.mainWindow, plat::WM_NCHITTEST, 0, plat::MakeLong(100, y));
    }

    // The hit-test code goes in the low word and the mouse message in the high word. A hit of 0
    // stands for the engine's own re-evaluations.
    static void SetCursorOver(plat::LRESULT hit) {
        plat::SendMessage(g_windowState.mainWindow, plat::WM_SETCURSOR,
                          reinterpret_cast<plat::WPARAM>(g_windowState.mainWindow),
                          plat::MakeLong(static_cast<int>(hit), plat::WM_MOUSEMOVE));
    }

    ENGINEHOOKS savedHooks_{};
};

struct HitTestCase {
    const char* name;
    bool device;
    bool fullScreen;
    int cursorY;
    plat::LRESULT expected;
};

class MenuBarHitTest : public FullScreenDeviceMenuTest, public ::testing::WithParamInterface<HitTestCase> {};

TEST_P(MenuBarHitTest, TopRowsOfADeviceFullScreenAreTheMenuBar) {
    const HitTestCase& c = GetParam();
    if (!c.device) g_engineHooks.isDirect3DDrawing = No;
    if (!c.fullScreen) {
        ASSERT_EQ(ChangeWindowMode(1), 0);
        // At the top of the desktop, so that the cursor can be on its top row.
        ASSERT_TRUE(
            plat::SetWindowPos(g_windowState.mainWindow, plat::ZOrder::Keep, 0, 0, 0, 0, plat::SWP_NOSIZE));
    }
    EXPECT_EQ(HitTestAt(c.cursorY), c.expected);
}

// Rows 0 to 7 are the menu bar and row 8 is client area, but only with device drawing in full
// screen. With the software renderer or in a window, row 0 is client area.
const HitTestCase kHitTestCases[] = {
    {"TopRow", true, true, 0, HTMENU},        {"LastRowOfTheBar", true, true, 7, HTMENU},
    {"BelowTheBar", true, true, 8, HTCLIENT}, {"SoftwareRenderer", false, true, 0, HTCLIENT},
    {"Windowed", true, false, 0, HTCLIENT},
};

INSTANTIATE_TEST_SUITE_P(HitTest, MenuBarHitTest, ::testing::ValuesIn(kHitTestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenDeviceMenuTest, MenuShowsAtMostFiveTimesInARowUntilTheCursorLeaves) {
    ASSERT_EQ(g_windowState.cursorShown, 0);
    // All seven events are over the menu or the caption, yet only the first five switch the dialog
    // mode on (flag 1); the count caps at 5.
    for (int i = 0; i < 7; ++i) SetCursorOver(i % 2 == 0 ? HTMENU : HTCAPTION);
    EXPECT_EQ(DialogModeCalls(), std::vector<int>(5, 1));
    EXPECT_EQ(g_windowState.menuAutoShowCount, 5);
    // A shown menu keeps the cursor on screen.
    EXPECT_EQ(g_windowState.cursorShown, 1);
    EXPECT_TRUE(plat::IsCursorDrawn());

    // The engine's own re-evaluations carry no hit test and change nothing.
    SetCursorOver(0);
    EXPECT_EQ(g_windowState.menuAutoShowCount, 5);

    // Leaving the menu switches the dialog mode off once, with a single 0 for two events, and
    // resets the count, so the menu can show again.
    DialogModeCalls().clear();
    SetCursorOver(HTCLIENT);
    SetCursorOver(HTCLIENT);
    EXPECT_EQ(DialogModeCalls(), std::vector<int>{0});
    EXPECT_EQ(g_windowState.menuAutoShowCount, 0);

    SetCursorOver(HTMENU);
    EXPECT_EQ(DialogModeCalls(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g_windowState.menuAutoShowCount, 1);
}

struct NoShowCase {
    const char* name;
    bool menuInUse;
    bool device;
    bool fullScreen;
};

class MenuNotShownTest : public FullScreenDeviceMenuTest, public ::testing::WithParamInterface<NoShowCase> {};

TEST_P(MenuNotShownTest, CursorOverTheMenuLeavesTheDialogModeAlone) {
    const NoShowCase& c = GetParam();
    // Each case takes away one condition that showing the menu needs: a menu in use, device
    // drawing, or full screen.
    if (!c.menuInUse) g_windowState.menuInUse = 0;
    if (!c.device) g_engineHooks.isDirect3DDrawing = No;
    if (!c.fullScreen) {
        ASSERT_EQ(ChangeWindowMode(1), 0);
    }
    // Read after the case's setup, so only the two events below are judged.
    const int countBefore = g_windowState.menuAutoShowCount;
    SetCursorOver(HTMENU);
    SetCursorOver(HTCLIENT);
    EXPECT_TRUE(DialogModeCalls().empty());
    EXPECT_EQ(g_windowState.menuAutoShowCount, countBefore);
}

const NoShowCase kNoShowCases[] = {
    {"NoMenuInUse", false, true, true},
    {"SoftwareRenderer", true, false, true},
    {"Windowed", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(NoShow, MenuNotShownTest, ::testing::ValuesIn(kNoShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna
