/*
 * Sends each of the three mouse-button-down messages to the main window one more time than
 * kMaxMouseClicks and checks the click log. The count must stop at kMaxMouseClicks. The last
 * stored entry must carry the button code mapped from the message and the cursor position relative
 * to the client area. Each case is named by its button through the name field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"

namespace vorna {
namespace {

struct ClickCase {
    const char* name;
    std::uint32_t message;
    int expectedButton;
};

class MouseClickLogTest : public testing::EngineTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MouseClickLogTest, PressesAreLoggedUntil32) {
    const ClickCase& c = GetParam();
    ASSERT_EQ(InitializeEngine(), 0);
    const plat::Rect& client = g_windowState.clientRect;
    ASSERT_TRUE(plat::SetCursorPos(client.left + 30, client.top + 40));
    // The message goes straight to the window without the pump, and the cursor stays at client
    // position 30,40 for every press.
    for (int i = 0; i < kMaxMouseClicks + 1; ++i)
        plat::SendMessage(g_windowState.mainWindow, c.message, 0, 0);
    // The extra press is not stored, so the count stays at the limit.
    ASSERT_EQ(g_windowState.mouseClickCount, kMaxMouseClicks);
    const MOUSECLICK& last = g_windowState.mouseClicks[kMaxMouseClicks - 1];
    EXPECT_EQ(last.button, c.expectedButton);
    EXPECT_EQ(last.x, 30);
    EXPECT_EQ(last.y, 40);
}

const ClickCase kClickCases[] = {
    {"Left", plat::WM_LBUTTONDOWN, MOUSECLICK_LEFT},
    {"Right", plat::WM_RBUTTONDOWN, MOUSECLICK_RIGHT},
    {"Middle", plat::WM_MBUTTONDOWN, MOUSECLICK_MIDDLE},
};

INSTANTIATE_TEST_SUITE_P(Buttons, MouseClickLogTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna
