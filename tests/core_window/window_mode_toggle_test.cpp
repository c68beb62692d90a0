// Alt+Enter and the maximise box switch the window mode when the application allows it: the window
// procedure notes the request and the next pass of the pump toggles the mode and tells the application.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <string>
#include <vector>

#include "core_lifecycle/engine_test_support.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform_window/window_test_support.h"

namespace vorna {
namespace {

using testing::FindLogLine;
using testing::ReadLogLines;

constexpr const char* kModeChangeLine = "ChangeWindowMode実行";
constexpr const char* kToFullScreenLine = "ウインドウモードフラグが倒されました";
constexpr const char* kToWindowLine = "ウインドウモードフラグが立てられました";
// More passes than a request needs: one to take the key or the maximise, one to carry out the switch.
constexpr int kFrames = 8;

// The maximise box as the window manager reports it, and the Maximize command of the window menu.
enum class Request { AltEnter, MaximiseBox, MaximiseCommand };

struct ToggleCase {
    const char* name;
    int altEnterSwitch;
    int windowMode;  // at the start
    Request request;
    bool fullScreenOffered;
    int windowModeAfter;
    int callbacks;
    const char* logLine;
    bool logged;
};

int g_callbacks = 0;

void CountModeChange(void*) {
    ++g_callbacks;
}

class WindowModeToggleTest : public testing::EngineTest, public ::testing::WithParamInterface<ToggleCase> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        const ToggleCase& c = GetParam();
        display_.modes = {{1024, 768, 32, 60}};
        if (c.fullScreenOffered) display_.modes.push_back(plat::DisplayMode{640, 480, 32, 60});
        display_.desktop = plat::DesktopMetrics{1024, 768, 32};
        plat::UseDisplayStandIn(&display_);
        FreeDisplayModeList();
        g_callbacks = 0;
        g_windowState.altEnterSwitch = c.altEnterSwitch;
        g_windowState.windowMode = c.windowMode;
        g_windowState.windowModeChangedCallback = CountModeChange;
    }
    void TearDown() override {
        EngineTest::TearDown();
        FreeDisplayModeList();
        plat::UseDisplayStandIn(nullptr);
    }

    static void MakeRequest(Request request) {
        const plat::WindowHandle window = g_windowState.mainWindow;
        switch (request) {
            case Request::AltEnter:
                plat::testing::PushKeyPress(SDL_GetWindowID(plat::GetSdlWindow(window)), SDL_SCANCODE_RETURN,
                                            KMOD_LALT);
                break;
            case Request::MaximiseBox:
                testing::PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
                break;
            case Request::MaximiseCommand:
                ASSERT_TRUE(plat::PostMessage(window, plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE, 0));
                break;
        }
    }

    plat::DisplayStandIn display_;
};

TEST_P(WindowModeToggleTest, TheNextPassTogglesTheModeWhenAllowed) {
    const ToggleCase& c = GetParam();
    ASSERT_EQ(InitializeEngine(), 0);
    ASSERT_EQ(g_windowState.windowMode, c.windowMode);
    for (int frame = 0; frame < kFrames; ++frame) ASSERT_EQ(HandleMessages(), 0);
    const std::size_t startLines = ReadLogLines().size();

    MakeRequest(c.request);
    for (int frame = 0; frame < kFrames; ++frame) ASSERT_EQ(HandleMessages(), 0);
    EXPECT_EQ(g_windowState.windowMode, c.windowModeAfter);
    EXPECT_EQ(g_callbacks, c.callbacks);
    EXPECT_EQ(g_windowState.pendingModeSwitch, 0);
    const std::vector<std::string> lines = ReadLogLines();
    EXPECT_EQ(FindLogLine(lines, c.logLine, static_cast<int>(startLines)) >= 0, c.logged) << c.logLine;
}

const ToggleCase kToggleCases[] = {
    {"AltEnterInAWindow", 1, 1, Request::AltEnter, true, 0, 1, kToFullScreenLine, true},
    {"AltEnterInFullScreen", 1, 0, Request::AltEnter, true, 1, 1, kToWindowLine, true},
    {"MaximiseBox", 1, 1, Request::MaximiseBox, true, 0, 1, kToFullScreenLine, true},
    {"MaximiseCommand", 1, 1, Request::MaximiseCommand, true, 0, 1, kToFullScreenLine, true},
    {"AltEnterNotAllowed", 0, 1, Request::AltEnter, true, 1, 0, kModeChangeLine, false},
    {"MaximiseNotAllowed", 0, 1, Request::MaximiseBox, true, 1, 0, kModeChangeLine, false},
    // The request is taken and the application told, but no display shows the screen in full.
    {"AltEnterWithoutAFullScreenMode", 1, 1, Request::AltEnter, false, 1, 1, kToFullScreenLine, false},
};

INSTANTIATE_TEST_SUITE_P(Requests, WindowModeToggleTest, ::testing::ValuesIn(kToggleCases),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vorna
