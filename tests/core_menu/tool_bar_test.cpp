/*
 * Exercises the engine's tool-bar functions against a bar the test places in the window state
 * after the engine starts. It covers finding buttons by command id, measuring and emptying the
 * bar, sizing the window around it, closing it on termination and reading the mouse below it.
 * Without UseToolBar the engine has no bar at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/activation/window_mode.h"
#include "core/menu/tool_bar.h"
#include "core/mouse/mouse.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using testing::EngineTest;
using testing::ToolBarRectHeight;

class ToolBarTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(InitializeEngine(), 0);
    }

    static plat::Rect Client() {
        plat::Rect client{};
        plat::GetClientRect(g_windowState.mainWindow, &client);
        return client;
    }
};

// With no bar, the lookup gives -1, the height is 0 and removal fails with -1.
TEST_F(ToolBarTest, WithoutAToolBarNothingIsFoundOrRemoved) {
    EXPECT_EQ(FindToolBarButton(1), -1);
    EXPECT_EQ(MeasureToolBarHeight(), 0);
    EXPECT_EQ(RemoveAllToolBarButtons(), -1);
}

TEST_F(ToolBarTest, ButtonsAreFoundByIdPastSeparators) {
    testing::UseToolBar();
    // The separator at index 1 also carries id 3, yet the lookup passes over it and answers with
    // the push button at index 3.
    EXPECT_EQ(FindToolBarButton(1), 0);
    EXPECT_EQ(FindToolBarButton(3), 3);
    EXPECT_EQ(FindToolBarButton(2), 2);
    EXPECT_EQ(FindToolBarButton(4), -1);
}

TEST_F(ToolBarTest, HeightIsTheBarWindowsOwn) {
    testing::UseToolBar();
    // The bar is taller than its 16-pixel images, and the engine reports the bar window's own
    // height.
    EXPECT_GT(ToolBarRectHeight(), 16);
    EXPECT_EQ(MeasureToolBarHeight(), ToolBarRectHeight());
}

TEST_F(ToolBarTest, RemovingAllButtonsEmptiesTheBar) {
    testing::UseToolBar();
    EXPECT_EQ(RemoveAllToolBarButtons(), 0);
    EXPECT_EQ(g_windowState.toolBarButtonCount, 0);
    EXPECT_EQ(plat::CountToolButtons(g_windowState.toolBarWindow), 0);
}

TEST_F(ToolBarTest, WindowSizingAddsTheBarAboveTheScreen) {
    testing::UseToolBar();
    const int bar = ToolBarRectHeight();
    ASSERT_EQ(FitWindowToScreen(), 0);
    EXPECT_EQ(Client().right, 640);
    // The client gains the bar's rows on top of the 640 by 480 screen; at scale 2 the screen part
    // doubles to 1280 by 960 while the bar's rows do not.
    EXPECT_EQ(Client().bottom, 480 + bar);
    ASSERT_EQ(SetWindowScaleRates(2.0, 2.0), 0);  // restyles the window
    EXPECT_EQ(Client().right, 1280);
    EXPECT_EQ(Client().bottom, 960 + bar);
}

TEST_F(ToolBarTest, EndingClosesTheBarAndGivesItsRowsBack) {
    testing::UseToolBar();
    const plat::ToolBarHandle bar = g_windowState.toolBarWindow;
    ASSERT_EQ(TerminateEngine(), 0);
    // Once the engine ends, the old handle is refused with -1 and the exists flag is cleared.
    EXPECT_EQ(plat::CountToolButtons(bar), -1);
    EXPECT_EQ(g_windowState.toolBarExists, 0);
}

struct MouseCase {
    const char* name;
    double scale;
    int offsetX;  // from the client origin
    int offsetYBelowBar;
    int expectedX;
    int expectedY;
};

class ToolBarMouseTest : public ToolBarTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ToolBarMouseTest, MouseIsReadBelowTheBarInLogicalPixels) {
    const MouseCase& c = GetParam();
    // The scale is set before the bar is built, so the bar sits in the already restyled window.
    ASSERT_EQ(SetWindowScaleRates(c.scale, c.scale), 0);
    testing::UseToolBar();
    const plat::Rect& client = g_windowState.clientRect;
    // Places the mouse offsetYBelowBar rows under the bar's bottom edge, counted from the client's
    // screen origin.
    ASSERT_TRUE(
        plat::SetCursorPos(client.left + c.offsetX, client.top + ToolBarRectHeight() + c.offsetYBelowBar));
    int x = -1, y = -1;
    EXPECT_EQ(ReadMousePosition(&x, &y), 0);
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
}

// At scale 2, offsets 200 and 101 read as 100 and 50, the half from 101 / 2 dropped; 4 rows up
// inside the bar read as y -4.
const MouseCase kMouseCases[] = {
    {"OneToOne", 1.0, 200, 100, 200, 100},
    {"DoubleScale", 2.0, 200, 101, 100, 50},
    {"OverTheBarReadsAboveTheScreen", 1.0, 10, -4, 10, -4},
};

INSTANTIATE_TEST_SUITE_P(Mouse, ToolBarMouseTest, ::testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna
