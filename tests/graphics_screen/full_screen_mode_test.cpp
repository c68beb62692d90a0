// Full-screen modes against what the display takes, with the software renderer, which switches the display
// itself: a refresh rate the display lacks is dropped, a 320 x 240 screen is shown enlarged on 640 x 480,
// and a mode change the display refuses falls back to the previous mode and then to 640 x 480 x 16, which
// the change reports as -2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/tracked_memory.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/display.h"
#include "screen_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

using plat::DisplayMode;

const std::vector<DisplayMode> kOfferedModes = {
    {640, 480, 16, 60}, {640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}};

constexpr const char* kSwitchedLine = "画面解像度を変更します... 成功しました";
constexpr const char* kFailedSwitchLine = "画面解像度を変更します... 画面モードの変更に失敗しました";
constexpr const char* kSwitchLine = "画面解像度を変更します";

// A change of the screen mode, or the display switch alone for the device mode given.
enum class Request { ChangeScreenMode, SwitchDisplayMode };

struct FullScreenCase {
    const char* name;
    DisplayMode start;
    std::vector<DisplayMode> refused;  // by the display once the start mode is in force
    Request request;
    DisplayMode asked;
    int result;
    DisplayMode inForce;  // the device mode with its refresh rate
    int logicalWidth, logicalHeight;
    DisplayMode display;
    const char* logLine;
    bool logged;
};

class FullScreenModeTest : public test::ScreenFixture, public ::testing::WithParamInterface<FullScreenCase> {
  protected:
    void SetUp() override {
        display_.modes = kOfferedModes;
        display_.desktop = plat::DesktopMetrics{1024, 768, 32};
        plat::UseDisplayStandIn(&display_);
        // The modes listed before belong to another display.
        FreeDisplayModeList();
        // Started in a window, then restarted in full screen as a window-mode change does.
        StartGraphics(1);
        const DisplayMode& start = GetParam().start;
        g_windowState.windowMode = 0;
        ASSERT_EQ(ApplyScreenMode(start.width, start.height, start.bitsPerPixel, 1, 0), 0);
        ASSERT_EQ(display_.current.width, start.width);
        display_.refused = GetParam().refused;
    }
    void TearDown() override {
        test::ScreenFixture::TearDown();
        g_windowState.windowMode = 1;
        plat::UseDisplayStandIn(nullptr);
    }

    static int MakeRequest(Request request, const DisplayMode& asked) {
        if (request == Request::ChangeScreenMode)
            return ChangeScreenMode(asked.width, asked.height, asked.bitsPerPixel, asked.refreshRate);
        SetScreenDimensions(asked.width, asked.height);
        g_screenState.colorBits = asked.bitsPerPixel;
        g_screenState.refreshRate = asked.refreshRate;
        return SwitchDisplayMode();
    }

    plat::DisplayStandIn display_;
};

void ExpectMode(const char* what, const DisplayMode& actual, const DisplayMode& expected) {
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.bitsPerPixel, expected.bitsPerPixel);
    EXPECT_EQ(actual.refreshRate, expected.refreshRate);
}

TEST_P(FullScreenModeTest, TheDisplayDecidesTheModeInForce) {
    const FullScreenCase& c = GetParam();
    const std::size_t logBefore = test::ReadTestLog().size();

    EXPECT_EQ(MakeRequest(c.request, c.asked), c.result);
    const SCREENSTATE& screen = g_screenState;
    ExpectMode("device",
               DisplayMode{screen.deviceWidth, screen.deviceHeight, screen.colorBits, screen.refreshRate},
               c.inForce);
    int width = 0, height = 0;
    ReadScreenSize(&width, &height);
    EXPECT_EQ(width, c.logicalWidth);
    EXPECT_EQ(height, c.logicalHeight);
    ExpectMode("display", display_.current, c.display);
    const std::string log = test::ReadTestLog().substr(logBefore);
    EXPECT_EQ(log.find(c.logLine) != std::string::npos, c.logged) << c.logLine;
}

const FullScreenCase kFullScreenCases[] = {
    {"RefreshRateTheDisplayLacks",
     {640, 480, 32, 0},
     {},
     Request::ChangeScreenMode,
     {800, 600, 32, 75},
     0,
     {800, 600, 32, 0},
     800,
     600,
     {800, 600, 32, 60},
     kSwitchedLine,
     true},
    {"RefusedModeGoesBackToThePreviousOne",
     {800, 600, 32, 0},
     {{1024, 768, 32, 0}},
     Request::ChangeScreenMode,
     {1024, 768, 32, 0},
     -1,
     {800, 600, 32, 0},
     800,
     600,
     {800, 600, 32, 60},
     kFailedSwitchLine,
     true},
    {"RefusedPreviousModeEndsAtTheFallbackMode",
     {800, 600, 32, 0},
     {{1024, 768, 32, 0}, {800, 600, 32, 0}},
     Request::ChangeScreenMode,
     {1024, 768, 32, 0},
     -2,
     {640, 480, 16, 0},
     640,
     480,
     {640, 480, 16, 60},
     "画面モードの変更処理を開始します 640 x 480  16 bit",
     true},
    {"SmallScreenIsShownEnlarged",
     {800, 600, 32, 0},
     {},
     Request::ChangeScreenMode,
     {320, 240, 16, 0},
     -2,
     {640, 480, 16, 0},
     320,
     240,
     {640, 480, 16, 60},
     "画面モードの変更処理を開始します 640 x 480  16 bit",
     true},
    {"ModeTheDisplayDoesNotList",
     {640, 480, 32, 0},
     {},
     Request::ChangeScreenMode,
     {1280, 1024, 32, 0},
     -1,
     {640, 480, 32, 0},
     640,
     480,
     {640, 480, 32, 60},
     kSwitchLine,
     false},
    // The emulation the switch turns on shows the small screen from the next start of the graphics on.
    {"SwitchOfASmallDeviceTakes640x480",
     {640, 480, 16, 0},
     {},
     Request::SwitchDisplayMode,
     {320, 240, 16, 0},
     0,
     {640, 480, 16, 0},
     640,
     480,
     {640, 480, 16, 60},
     "画面解像度を変更します... ウインドウスタイルをフルスクリーンモード用に変更します... 完了",
     true},
    {"SwitchThatNothingServes",
     {640, 480, 32, 0},
     {},
     Request::SwitchDisplayMode,
     {1280, 1024, 32, 0},
     -1,
     {1280, 1024, 32, 0},
     1280,
     1024,
     {640, 480, 32, 60},
     kFailedSwitchLine,
     true},
    {"SwitchOf24Bits",
     {640, 480, 32, 0},
     {},
     Request::SwitchDisplayMode,
     {640, 480, 24, 0},
     -1,
     {640, 480, 24, 0},
     640,
     480,
     {640, 480, 32, 60},
     kSwitchLine,
     false},
};

// A full-screen start without the graphics system builds the list and nothing frees it before the end's
// listing of the tracked blocks still allocated, which must not name it.
TEST(DisplayModeListTest, LivesOutsideTheTrackedHeap) {
    plat::DisplayStandIn display;
    display.modes = kOfferedModes;
    plat::UseDisplayStandIn(&display);
    FreeDisplayModeList();
    const std::int32_t trackedBefore = g_trackedMemory.liveCount;
    EXPECT_EQ(CountDisplayModes(), static_cast<int>(kOfferedModes.size()));
    EXPECT_EQ(g_trackedMemory.liveCount, trackedBefore);
    FreeDisplayModeList();
    plat::UseDisplayStandIn(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Displays, FullScreenModeTest, ::testing::ValuesIn(kFullScreenCases),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vorna
