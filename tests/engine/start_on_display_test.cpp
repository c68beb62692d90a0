// The start against the display it finds: a full screen whose size no display mode offers starts in a
// window (320 x 240 is emulated on 640 x 480 instead, when the device can enlarge it), and a 24-bit desktop
// under a window, or a 24-bit screen asked for, refuses the start.
#include <gtest/gtest.h>
#include <vorna.h>

#include <string>
#include <vector>

#include "core_lifecycle/engine_test_support.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/display.h"

namespace vorna {
namespace {

using testing::FindLogLine;
using testing::ReadLogLines;

// The log line that each refused case (result -1) expects; a started engine must not have logged
// it, which the test checks on success.
constexpr const char* kRefusedLine = "Ｖｏｒｎａライブラリは２４ビットカラーモードに対応していません";
// Expected by the cases that stay full screen (windowModeAfter 0), while kWindowedWindowLine is
// expected by those that end in a window, including a full screen that fell back to one.
constexpr const char* kFullScreenWindowLine = "フルスクリーンモード用のウインドウを作成します";
constexpr const char* kWindowedWindowLine = "ウインドウモード起動用のウインドウを作成します";

// Modes the display offers. kUsualModes has 640 x 480 for a 640 x 480 full screen, kLargeModesOnly
// offers only 1024 x 768 so neither 640 x 480 nor 320 x 240 has a mode, and kSmallModes also
// offers 320 x 240.
const std::vector<plat::DisplayMode> kUsualModes = {
    {640, 480, 16, 60}, {640, 480, 32, 60}, {1024, 768, 32, 60}};
const std::vector<plat::DisplayMode> kLargeModesOnly = {{1024, 768, 32, 60}};
const std::vector<plat::DisplayMode> kSmallModes = {{320, 240, 16, 60}, {640, 480, 16, 60}};

// One row: the settings asked for before the start, the display found, and what the start must
// leave behind.
struct StartCase {
    const char* name;
    int windowMode;  // asked for
    int width, height, bits;
    int softwareOnly;
    std::vector<plat::DisplayMode> modes;
    int desktopBits;
    // What InitializeEngine returns: 0 started, -1 refused.
    int result;
    // The mode after the start; it is 1 where a full screen (0) had to start in a window.
    int windowModeAfter;
    // Logical size as ReadScreenSize reports it and device size from g_screenState; they differ
    // when 320 x 240 is drawn on a 640 x 480 device.
    int logicalWidth, logicalHeight, deviceWidth, deviceHeight;
    const char* logLine;
};

class StartOnDisplayTest : public testing::EngineTest, public ::testing::WithParamInterface<StartCase> {
  protected:
    // The display, its mode list and the screen settings are all set here, before the test body
    // calls InitializeEngine.
    void SetUp() override {
        EngineTest::SetUp();
        const StartCase& c = GetParam();
        display_.modes = c.modes;
        display_.desktop = plat::DesktopMetrics{1920, 1080, c.desktopBits};
        plat::UseDisplayStandIn(&display_);
        // The modes listed before belong to another display.
        FreeDisplayModeList();
        g_windowState.windowMode = c.windowMode;
        // Cleared here and again in TearDown so that no case sees a value left by another.
        g_autoSmallScreenEmulation = 0;
        SetScreenDimensions(c.width, c.height);
        g_screenState.colorBits = c.bits;
        g_screenState.softwareOnly = c.softwareOnly;
    }
    // Puts the screen back at 640 x 480 and frees the mode list before detaching the display, so
    // later tests list modes afresh.
    void TearDown() override {
        EngineTest::TearDown();
        FreeDisplayModeList();
        plat::UseDisplayStandIn(nullptr);
        g_autoSmallScreenEmulation = 0;
        SetScreenDimensions(640, 480);
        g_screenState.colorBits = 0;
        g_screenState.softwareOnly = 0;
    }

    plat::DisplayStandIn display_;
};

TEST_P(StartOnDisplayTest, StartsInTheModeTheDisplayAllowsOrIsRefused) {
    const StartCase& c = GetParam();
    EXPECT_EQ(InitializeEngine(), c.result);
    // initialised is 1 only when the start returned 0.
    EXPECT_EQ(g_runState.initialised, c.result == 0 ? 1 : 0);
    EXPECT_EQ(g_windowState.windowMode, c.windowModeAfter);
    int width = 0, height = 0;
    ReadScreenSize(&width, &height);
    EXPECT_EQ(width, c.logicalWidth);
    EXPECT_EQ(height, c.logicalHeight);
    EXPECT_EQ(g_screenState.deviceWidth, c.deviceWidth);
    EXPECT_EQ(g_screenState.deviceHeight, c.deviceHeight);
    const std::vector<std::string> lines = ReadLogLines();
    // The streamed text names the line when it is missing from the log.
    EXPECT_GE(FindLogLine(lines, c.logLine), 0) << c.logLine;
    if (c.result == 0) {
        EXPECT_LT(FindLogLine(lines, kRefusedLine), 0);
    }
}

// Full screen at 640 x 480 with only 1024 x 768 offered ends in a window, and then a 24-bit
// desktop refuses it as it refuses any window, though a full screen over 24 bits starts. 320 x 240
// stays full screen on a 640 x 480 device, but software-only drawing starts it in a 320 x 240
// window.
const StartCase kStartCases[] = {
    {"WindowOn32BitDesktop", 1, 640, 480, 16, 0, kUsualModes, 32, 0, 1, 640, 480, 640, 480,
     kWindowedWindowLine},
    {"WindowOn24BitDesktop", 1, 640, 480, 16, 0, kUsualModes, 24, -1, 1, 640, 480, 640, 480, kRefusedLine},
    {"FullScreenOver24BitDesktop", 0, 640, 480, 16, 0, kUsualModes, 24, 0, 0, 640, 480, 640, 480,
     kFullScreenWindowLine},
    {"TwentyFourBitScreen", 0, 640, 480, 24, 0, kUsualModes, 32, -1, 0, 640, 480, 640, 480, kRefusedLine},
    {"FullScreenOfASizeNoModeOffers", 0, 640, 480, 16, 0, kLargeModesOnly, 32, 0, 1, 640, 480, 640, 480,
     kWindowedWindowLine},
    {"FallenBackToAWindowOn24BitDesktop", 0, 640, 480, 16, 0, kLargeModesOnly, 24, -1, 1, 640, 480, 640, 480,
     kRefusedLine},
    {"SmallScreenNoModeOffers", 0, 320, 240, 16, 0, kLargeModesOnly, 32, 0, 0, 320, 240, 640, 480,
     kFullScreenWindowLine},
    {"SmallScreenAModeOffers", 0, 320, 240, 16, 0, kSmallModes, 32, 0, 0, 320, 240, 640, 480,
     kFullScreenWindowLine},
    {"SmallScreenInSoftware", 0, 320, 240, 16, 1, kLargeModesOnly, 32, 0, 1, 320, 240, 320, 240,
     kWindowedWindowLine},
};

// Each case's name becomes the test's suffix, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Displays, StartOnDisplayTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vorna
