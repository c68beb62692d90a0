// Screen-mode changes after start-up as the program's callers make them: a restart of the whole graphics
// system or, with the in-place setting, a new device under living handles; the draw screen survives both.
// Also the dialog-box mode the menus and the window procedure ask of the device.
#include "core/window/window_state.h"
#include "graphics/device/device_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/system/graphics_system.h"
#include "screen_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

// Fixture for screen-mode changes made after start-up. SetUp marks the run as started and fills in
// the desktop size that window creation would have cached, because the in-place change compares
// the requested window against it.
class ScreenModeChangeTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        g_runState.initialised = 1;
        // The desktop as window creation caches it.
        g_windowState.desktopWidth = kDesktopWidth;
        g_windowState.desktopHeight = kDesktopHeight;
    }

    static constexpr int kDesktopWidth = 1920;
    static constexpr int kDesktopHeight = 1080;

    // Reads the size of the device's current back buffer. With no back buffer it returns a zeroed
    // description, so a missing buffer fails the 800 by 600 checks instead of dereferencing null.
    // It is called again after each change, so it sees the new buffer.
    static plat::D3DSURFACE_DESC BackBufferDesc() {
        plat::D3DSURFACE_DESC desc{};
        if (g_deviceState.backBuffer != nullptr) g_deviceState.backBuffer->GetDesc(&desc);
        return desc;
    }
};

// Two rounds. A whole restart must invalidate a graph made before the change. An in-place change
// must keep the graph and give it a texture on the new device. In both, the device ends up at 800
// by 600.
TEST_F(ScreenModeChangeTest, InPlaceChangeMakesANewDeviceUnderLivingHandles) {
    struct Case {
        const char* what;
        int inPlace;
        int graphLives;
    };
    for (const Case& c : {Case{"whole restart", 0, 0}, Case{"in place", 1, 1}}) {
        SCOPED_TRACE(c.what);
        // Each round first goes back to 640 by 480, so the later change to 800 by 600 is a real
        // change. The round before ended by clearing the in-place setting, so this reset is always
        // a whole restart.
        ASSERT_EQ(ChangeScreenMode(640, 480, 32, 0), 0);
        g_screenState.inPlaceModeChange = c.inPlace;
        // Made after the reset, so only the change under test can drop it.
        const int graph = MakeGraph(16, 16);
        ASSERT_GE(graph, 0);
        // Cleared here, so the CreateTexture count below sees only the calls made by the change to
        // 800 by 600.
        plat::ClearRecordedDeviceCalls();

        EXPECT_EQ(ChangeScreenMode(800, 600, 32, 0), 0);
        // GetGraphSize returns 0 for a live handle. That result is turned into 1 or 0 to compare
        // with graphLives.
        EXPECT_EQ(GetGraphSize(graph, nullptr, nullptr) == 0 ? 1 : 0, c.graphLives);
        EXPECT_EQ(g_screenState.initialised, 1);
        EXPECT_EQ(g_screenState.hardware, 1);
        EXPECT_EQ(BackBufferDesc().Width, 800u);
        EXPECT_EQ(BackBufferDesc().Height, 600u);
        int width = 0, height = 0;
        ReadScreenSize(&width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        // Checked only in place. After a whole restart the graph is gone, so it is owed no
        // texture.
        if (c.graphLives != 0) {
            EXPECT_GT(plat::CountRecordedCalls(plat::DeviceOp::CreateTexture),
                      0);  // its texture on the new device
        }
        // Restored, so the next round's reset and later tests start with whole restarts.
        g_screenState.inPlaceModeChange = 0;
    }
}

// An in-place change to a window wider than the cached desktop is refused with -1. The device
// pointer, the 640 width in force before the call and the graph all stay as they were.
TEST_F(ScreenModeChangeTest, InPlaceWindowLargerThanTheDesktopChangesNothing) {
    g_screenState.inPlaceModeChange = 1;
    const int graph = MakeGraph(16, 16);
    plat::Direct3DDevice9* device = g_deviceState.device;

    // 1936 by 1080: only the width passes the desktop, by 16.
    EXPECT_EQ(ChangeScreenMode(kDesktopWidth + 16, kDesktopHeight, 32, 0), -1);
    EXPECT_EQ(g_deviceState.device, device);
    EXPECT_EQ(g_screenState.deviceWidth, 640);
    EXPECT_EQ(GetGraphSize(graph, nullptr, nullptr), 0);
    g_screenState.inPlaceModeChange = 0;
}

// For both kinds of change and for both the back and the front draw screen, the selected screen is
// still the current one after the mode changes.
TEST_F(ScreenModeChangeTest, TheDrawScreenInForceIsSelectedAgainAfterTheChange) {
    for (const int inPlace : {0, 1}) {
        SCOPED_TRACE(inPlace);
        g_screenState.inPlaceModeChange = inPlace;
        for (const int screen : {DRAWSCREEN_BACK, DRAWSCREEN_FRONT}) {
            ASSERT_EQ(SelectDrawScreen(screen), 0);
            // Each pass picks the size that is not in force: 800 by 600 when the device is 640
            // wide, otherwise 640 by 480. Every change is therefore real.
            const int width = g_screenState.deviceWidth == 640 ? 800 : 640;
            const int height = width == 640 ? 480 : 600;
            ASSERT_EQ(ChangeScreenMode(width, height, 32, 0), 0);
            EXPECT_EQ(GetCurrentDrawScreen(), screen);
        }
    }
    g_screenState.inPlaceModeChange = 0;
}

// SetMenuDialogMode keeps the flag that GetMenuDialogMode returns and sends SetDialogBoxMode calls
// to the device. SetDeviceDialogMode sends exactly one. Under software drawing, both keep quiet.
TEST_F(ScreenModeChangeTest, DialogModesReachTheDeviceOnlyWhenOneDraws) {
    struct Case {
        const char* what;
        int flag;
        std::vector<std::uint32_t> menuCalls;  // the SetDialogBoxMode arguments of SetMenuDialogMode
    };
    // With the flag on, SetMenuDialogMode sends 0 and then 1. With it off, it sends only 0.
    const Case cases[] = {{"on", 1, {0, 1}}, {"off", 0, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ClearRecordedDeviceCalls();
        EXPECT_EQ(SetMenuDialogMode(c.flag), 0);
        EXPECT_EQ(GetMenuDialogMode(), c.flag);
        std::vector<std::uint32_t> arguments;
        // Only the first argument of each SetDialogBoxMode call is kept, in the order the calls
        // were made.
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetDialogBoxMode) arguments.push_back(call.args[0]);
        }
        EXPECT_EQ(arguments, c.menuCalls);

        plat::ClearRecordedDeviceCalls();
        EXPECT_EQ(SetDeviceDialogMode(c.flag), 0);
        // Exactly one call, whatever the flag.
        ASSERT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetDialogBoxMode), 1);
    }

    // Software drawing: the flag is kept, and there is no device to tell.
    ShutDownGraphicsSystem();
    // Restarted as software-only, so there is no device to receive dialog-mode calls.
    g_screenState.softwareOnly = 1;
    ASSERT_EQ(StartUpGraphicsSystem(), 0);
    plat::ClearRecordedDeviceCalls();
    EXPECT_EQ(SetMenuDialogMode(1), 0);
    EXPECT_EQ(GetMenuDialogMode(), 1);
    EXPECT_EQ(SetDeviceDialogMode(1), 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetDialogBoxMode), 0);
    // The menu flag and the software setting are put back, so the fixture's teardown finds the
    // usual state.
    SetMenuDialogMode(0);
    g_screenState.softwareOnly = 0;
}

}  // namespace
}  // namespace vorna
