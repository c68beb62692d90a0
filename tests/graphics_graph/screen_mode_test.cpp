// Start-up, shut-down and screen-mode changes of the graphics system over the recording device.
#include "graph_test_support.h"

#include "core/system/system_info.h"
#include "graphics/transfer/pixel_transfer.h"
#include "softrender/memimg/soft_draw_state.h"
#include "vorna.h"

namespace vorna {
namespace {

class ScreenModeTest : public test::GraphicsSystemFixture {
  protected:
    // With the run state marked as initialised, ChangeScreenMode restarts the running system. The
    // last test, with it at 0, shows only the setting being kept.
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        g_runState.initialised = 1;
    }

    // Changes the fake desktop's format and reconfigures the fake device, so the next mode change
    // sees that desktop depth.
    void UseDesktopDepth(plat::D3DFORMAT format) {
        config_.profile.desktopMode.Format = format;
        plat::ConfigureFakeDirect3D(config_);
    }
};

TEST_F(ScreenModeTest, SixteenAndThirtyTwoBitModesStartAndARepeatedModeDoesNothing) {
    const int old = MakeGraph(16, 16);
    UseDesktopDepth(plat::D3DFMT_R5G6B5);
    EXPECT_EQ(ChangeScreenMode(640, 480, 16, 0), 0);
    EXPECT_EQ(g_screenState.colorBits, 16);
    EXPECT_EQ(g_screenState.initialised, 1);
    // The restart into 16 bits ended every graph, so the old handle no longer answers
    // GetGraphSize.
    EXPECT_EQ(GetGraphSize(old, nullptr, nullptr), -1);  // the restart ended every graph

    UseDesktopDepth(plat::D3DFMT_X8R8G8B8);
    EXPECT_EQ(ChangeScreenMode(640, 480, 32, 0), 0);
    EXPECT_EQ(g_screenState.colorBits, 32);
    EXPECT_EQ(g_screenState.hardware, 1);

    const int kept = MakeGraph(16, 16);
    plat::Direct3DDevice9* device = g_deviceState.device;
    plat::ClearRecordedDeviceCalls();
    // Asking for the mode already in force keeps the same device and graphs and records no device
    // calls.
    EXPECT_EQ(ChangeScreenMode(640, 480, 32, 0), 0);
    EXPECT_EQ(g_deviceState.device, device);
    EXPECT_EQ(GetGraphSize(kept, nullptr, nullptr), 0);
    EXPECT_TRUE(plat::RecordedDeviceCalls().empty());
}

TEST_F(ScreenModeTest, AWindowOnADeeperDesktopKeepsTheDesktopsDepthAndSaysSo) {
    UseDesktopDepth(plat::D3DFMT_X8R8G8B8);
    // 16 bits is refused on a 32-bit desktop with -1, yet the new width is taken and the depth
    // stays 32.
    EXPECT_EQ(ChangeScreenMode(800, 600, 16, 0), -1);
    EXPECT_EQ(g_screenState.deviceWidth, 800);
    EXPECT_EQ(g_screenState.colorBits, 32);
}

TEST_F(ScreenModeTest, ImpossibleRequestsChangeNothing) {
    plat::Direct3DDevice9* device = g_deviceState.device;
    struct Request {
        int width, height, bits;
    };
    // A 24-bit depth, a zero width and a negative height are each refused, leaving the device and
    // the 640 width as they were.
    for (const Request& request : {Request{640, 480, 24}, Request{0, 480, 16}, Request{640, -1, 32}}) {
        EXPECT_EQ(ChangeScreenMode(request.width, request.height, request.bits, 0), -1);
    }
    EXPECT_EQ(g_deviceState.device, device);
    EXPECT_EQ(g_screenState.deviceWidth, 640);
}

TEST_F(ScreenModeTest, ShutDownLeavesNoDeviceObjectAliveWhateverGraphsRemain) {
    // Default-pool tiles of at most 64 texels, and a drawable graph below, leave several live
    // device objects before the shutdown.
    settings_.managedPool = 0;
    settings_.maxTileSize = 64;
    const int graph = MakeGraph(100, 100);
    PIXELIMAGE image = test::MakeNamedImage(100, 100);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    FreePixelImage(&image);
    // settings_ is reset and recaptured so the drawable graph does not take on the default-pool
    // and tile-size changes above.
    settings_ = GRAPHCREATESETTINGS{};
    CaptureGraphCreateSettings(&settings_);
    settings_.renderTarget = 1;
    ASSERT_GE(MakeGraph(32, 32), 0);
    EXPECT_GT(plat::CountLiveDirect3DObjects(), 0);

    EXPECT_EQ(ShutDownGraphicsSystem(), 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
    EXPECT_EQ(g_screenState.initialised, 0);
    EXPECT_EQ(g_screenState.graphTable.setUp, 0);
    EXPECT_EQ(g_memoryTextures.usedCount, 0);
    // A second shutdown also returns 0 once everything is already released.
    EXPECT_EQ(ShutDownGraphicsSystem(), 0);
}

TEST_F(ScreenModeTest, ADeviceThatCannotBeMadeLeavesTheSoftwareRenderer) {
    ShutDownGraphicsSystem();
    // The fake is configured to fail device creation. Start-up still returns 0, falling back to
    // the software renderer with a valid screen image.
    config_.failingDeviceCreations = -1;
    plat::ConfigureFakeDirect3D(config_);
    ASSERT_EQ(StartUpGraphicsSystem(), 0);
    EXPECT_EQ(g_screenState.hardware, 0);
    EXPECT_EQ(IsMemImgValid(&g_softScreens.screen), 1);
    EXPECT_GE(MakeGraph(8, 8), 0);
}

// The processor check runs before the graphics start, which hands its MMX finding to the software blits.
TEST_F(ScreenModeTest, StartUpHandsTheMmxFlagToTheSoftwareRenderer) {
    // 1 comes before 0, so a flag copied on an earlier start cannot make the second pass succeed.
    for (const int mmx : {1, 0}) {
        ShutDownGraphicsSystem();
        g_systemInfo.mmx = mmx;
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        EXPECT_EQ(g_softDrawState.mmx, mmx);
    }
}

// Full screen needs a display mode of the screen's size; 320 x 240, which no display offers, is emulated
// on 640 x 480, unless only the software renderer draws (it cannot enlarge the screen).
TEST_F(ScreenModeTest, FullScreenTakesOfferedSizesAndEmulatesTheSmallScreen) {
    ASSERT_GT(CountDisplayModes(), 0);
    const SCREENMODEINFO offered = ReadDisplayMode(0);
    struct Case {
        const char* what;
        int width, height, softwareOnly, result, emulated;
    };
    const Case cases[] = {
        {"an offered size", offered.width, offered.height, 0, 0, 0},
        {"320 x 240 on the device", 320, 240, 0, 0, 1},
        {"320 x 240 in software", 320, 240, 1, -1, 0},
        {"a size no display offers", 123, 77, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The emulation flag is cleared before each case, so c.emulated reflects only that case's
        // call.
        g_autoSmallScreenEmulation = 0;
        g_screenState.softwareOnly = c.softwareOnly;
        SetScreenDimensions(c.width, c.height);
        EXPECT_EQ(PrepareFullScreenSize(), c.result);
        EXPECT_EQ(g_autoSmallScreenEmulation, c.emulated);
        if (c.emulated == 0) continue;
        EXPECT_EQ(g_screenState.deviceWidth, 640);
        EXPECT_EQ(g_screenState.deviceHeight, 480);
        int width = 0, height = 0;
        // The device runs at 640 x 480 while the reported screen size stays the requested 320 x
        // 240.
        ReadScreenSize(&width, &height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
    }
    // The globals are set back so later tests start at 640 x 480 with emulation off.
    g_autoSmallScreenEmulation = 0;
    g_screenState.softwareOnly = 0;
    SetScreenDimensions(640, 480);
}

// Before the run state is initialised, ChangeScreenMode stores width, height, depth and refresh
// rate but starts nothing and makes no device.
TEST(ScreenModeBeforeStartTest, OnlyTheSettingIsKept) {
    test::ResetGraphicsGlobals();
    g_runState.initialised = 0;
    EXPECT_EQ(ChangeScreenMode(800, 600, 32, 60), 0);
    EXPECT_EQ(g_screenState.deviceWidth, 800);
    EXPECT_EQ(g_screenState.logicalHeight, 600);
    EXPECT_EQ(g_screenState.colorBits, 32);
    EXPECT_EQ(g_screenState.refreshRate, 60);
    EXPECT_EQ(g_screenState.initialised, 0);
    EXPECT_EQ(g_deviceState.device, nullptr);
    test::ResetGraphicsGlobals();
}

}  // namespace
}  // namespace vorna
