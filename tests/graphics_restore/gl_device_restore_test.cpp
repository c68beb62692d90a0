// Device loss on the OpenGL device (headless): a device marked lost refuses to present until the rebuild
// replaces it, and every graph reads back as before.
#include "restore_test_support.h"

#include <cstdlib>

#include "graphics/draw/draw_calls.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/transform/transform.h"
#include "platform/d3d/opengl/gl_device_loss.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "support/gl_device_check.h"
#include "support/immediate_vblank.h"
#include "support/stand_in_window.h"

namespace vorna {
namespace {

constexpr const char* kClassName = "DeviceRestoreTest";

class GlDeviceRestoreTest : public ::testing::Test {
  protected:
    // The backend must be chosen before StartUpGraphicsSystem creates the device; the initialised
    // flag is set only once everything else is ready.
    void SetUp() override {
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        ASSERT_TRUE(window_.Open(kClassName));
        test::SetScreenSize(640, 480, 32);
        g_runState.inputOff = 1;
        SetFileSystemOps(nullptr);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        ASSERT_TRUE(test::RunsOnGlDevice());
        test::SetDrawArea(0, 0, 640, 480);
        g_runState.initialised = 1;
    }

    void TearDown() override {
        ShutDownGraphicsSystem();
        // Counted after shutdown, so any object from the lost device that the restore failed to
        // release shows up here.
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        g_runState.initialised = 0;
        g_runState.inputOff = 0;
        window_.Close();
        test::ResetGraphicsGlobals();
    }

    test::ImmediateVerticalBlank blank_;
    test::StandInMainWindow window_;
};

TEST_F(GlDeviceRestoreTest, ALostDeviceIsReplacedAndEveryGraphReadsBackAsBefore) {
    test::RESTORESCENE scene;
    scene.Load();
    const auto before = scene.Read();
    // New, empty textures read back all black, so this makes the later equality prove the restore
    // refilled them.
    for (const auto& pixels : before) ASSERT_FALSE(test::AllBlack(pixels));

    plat::MarkExistingGlDevicesLost();
    plat::Direct3DDevice9* lost = g_deviceState.device;
    EXPECT_EQ(lost->TestCooperativeLevel(), plat::D3DERR_DEVICELOST);
    EXPECT_EQ(lost->Present(nullptr, nullptr, nullptr, nullptr), plat::D3DERR_DEVICELOST);

    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    // Still 1 after the restore, so the rebuild did not fall back to the software renderer.
    ASSERT_EQ(g_screenState.hardware, 1);
    EXPECT_EQ(g_deviceState.device->TestCooperativeLevel(), plat::D3D_OK);
    const auto after = scene.Read();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "graph " << i;

    // The refilled texture is the one the device draws with.
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    ASSERT_EQ(EraseDrawScreen(nullptr), 0);
    const int cell = scene.graphs[9];  // the second row's second cell: image pixels from (8, 8)
    ASSERT_EQ(DrawGraphAt(100, 50, cell, 0), 0);
    PIXELIMAGE screen{};
    // With 8 cells a row, index 9 is 1 * 8 + 1, so the 8 x 8 rectangle at the draw position should
    // show image pixels (8..15, 8..15); alpha is masked off with kRgb before comparing.
    ASSERT_EQ(LockDrawScreenPixels(INTRECT{100, 50, 108, 58}, &screen, -1, 1, 0), 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(test::PixelAt(screen, x, y) & test::kRgb, test::NamedRgb(8 + x, 8 + y))
                << x << "," << y;
    }
    UnlockDrawScreenPixels();
}

}  // namespace
}  // namespace vorna
