// Selecting the draw screen: the draw area and the one-to-one camera that come with it, the device and
// software targets, the values refused, and the extra render targets.
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/camera/camera.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/soft_target.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/present/present.h"
#include "screen_test_support.h"
#include "vorna.h"

#include <cstring>

namespace vorna {
namespace {

using test::ScreenFixture;

// A point of the world through the combined matrices, in draw-screen pixels.
VEC3F ToScreen(const VEC3F& point) {
    // Multiplies the point as a row vector by the matrix, then divides by w.
    const MAT4F& m = g_cameraState.combined;
    const float in[4] = {point.x, point.y, point.z, 1.0f};
    float out[4] = {};
    for (int column = 0; column < 4; ++column) {
        // out[column] is the sum over rows of in[row] times m[row][column].
        for (int row = 0; row < 4; ++row) out[column] += in[row] * m.m[row][column];
    }
    return VEC3F{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

class DeviceDrawScreenTest : public ScreenFixture {
  protected:
    // The device fixture passes 0 to StartGraphics; SoftDrawScreenTest passes 1.
    void SetUp() override { StartGraphics(0); }
};

class SoftDrawScreenTest : public ScreenFixture {
  protected:
    void SetUp() override { StartGraphics(1); }
};

TEST_F(DeviceDrawScreenTest, BackScreenGetsWholeAreaAndOneToOneCamera) {
    // A non-default area is set first, so the test can see that selection resets it.
    test::SetDrawArea(10, 10, 20, 20);
    g_drawState.drawScreenWidth = 0;  // a size change resets the area
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    EXPECT_EQ(g_drawState.drawArea.left, 0);
    EXPECT_EQ(g_drawState.drawArea.top, 0);
    EXPECT_EQ(g_drawState.drawArea.right, 640);
    EXPECT_EQ(g_drawState.drawArea.bottom, 480);
    // Inverting the view gives the eye's place in the world: centred on the 640 x 480 screen at
    // 415.69 = 240 / tan 30° in front of it. The expected near plane is a tenth of that distance,
    // and the far plane lies 20000 beyond it.
    MAT4F eyeFromView;
    ASSERT_EQ(InvertMatrix(&eyeFromView, &g_drawState.view), 0);
    EXPECT_NEAR(eyeFromView.m[3][0], 320.0f, 1e-3);
    EXPECT_NEAR(eyeFromView.m[3][1], 240.0f, 1e-3);
    EXPECT_NEAR(eyeFromView.m[3][2], -415.69f, 1e-2);
    EXPECT_NEAR(g_cameraState.nearZ, 41.569f, 1e-3);
    EXPECT_NEAR(g_cameraState.farZ, 20415.69f, 1e-2);
    // One world unit is one pixel at z = 0; world y grows upwards, screen y downwards.
    for (const VEC3F& point : {VEC3F{0, 0, 0}, VEC3F{100, 50, 0}, VEC3F{639, 479, 0}}) {
        const VEC3F pixel = ToScreen(point);
        EXPECT_NEAR(pixel.x, point.x, 1e-2);
        // For example, world (100, 50) lands on pixel (100, 430).
        EXPECT_NEAR(pixel.y, 480 - point.y, 1e-2);
    }
    // On the device, the back screen is drawn through the back buffer.
    EXPECT_EQ(g_renderCache.renderTargets[0], g_deviceState.backBuffer);
}

TEST_F(DeviceDrawScreenTest, TargetGraphKeepsAreaOnlyAtScreenSize) {
    const int screenSized = MakeTargetGraph(640, 480);
    const int small = MakeTargetGraph(64, 32);
    ASSERT_GE(screenSized, 0);
    ASSERT_GE(small, 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    // The area is set while the back screen is selected; the screen-sized target keeps it, and the
    // 64 x 32 one replaces it with its own size.
    test::SetDrawArea(10, 20, 30, 40);

    ASSERT_EQ(SelectDrawScreen(screenSized), 0);
    EXPECT_EQ(g_drawState.drawArea.left, 10);
    EXPECT_EQ(g_drawState.drawArea.bottom, 40);
    const GRAPHRECORD* entry = GetGraphEntry(screenSized, 0);
    EXPECT_EQ(g_renderCache.renderTargets[0], entry->source->tiles[0].surface);

    ASSERT_EQ(SelectDrawScreen(small), 0);
    EXPECT_EQ(g_drawState.drawArea.right, 64);
    EXPECT_EQ(g_drawState.drawArea.bottom, 32);
    EXPECT_EQ(g_drawState.drawScreenWidth, 64);
    // On the 64 x 32 target, world y 20 lands on screen y 32 - 20 = 12.
    const VEC3F pixel = ToScreen(VEC3F{10, 20, 0});
    EXPECT_NEAR(pixel.x, 10.0f, 1e-2);
    EXPECT_NEAR(pixel.y, 12.0f, 1e-2);
}

MAT4F DeviceTransform(plat::D3DTRANSFORMSTATETYPE state) {
    plat::D3DMATRIX matrix{};
    EXPECT_EQ(g_deviceState.device->GetTransform(state, &matrix), plat::D3D_OK);
    MAT4F out;
    // Copies the 16 floats of the device matrix directly into out.m.
    std::memcpy(out.m, matrix.m, sizeof(out.m));
    return out;
}

// Where the device puts a world point: its world, view and projection transforms, then its viewport.
VEC3F DevicePixel(const VEC3F& point) {
    MAT4F m;
    const MAT4F world = DeviceTransform(plat::D3DTS_WORLD);
    const MAT4F view = DeviceTransform(plat::D3DTS_VIEW);
    const MAT4F projection = DeviceTransform(plat::D3DTS_PROJECTION);
    // World, then view, then projection, in row-vector order as in ToScreen.
    MultiplyMatrices(&m, &world, &view);
    MultiplyMatrices(&m, &m, &projection);
    const float in[4] = {point.x, point.y, point.z, 1.0f};
    float clip[4] = {};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) clip[column] += in[row] * m.m[row][column];
    }
    plat::D3DVIEWPORT9 viewport{};
    EXPECT_EQ(g_deviceState.device->GetViewport(&viewport), plat::D3D_OK);
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    // Maps x from -1..1 onto X..X+Width and y from 1..-1 onto Y..Y+Height; for example, x = 0
    // gives X + Width / 2.
    return VEC3F{static_cast<float>(viewport.X) + (x + 1) / 2 * static_cast<float>(viewport.Width),
                 static_cast<float>(viewport.Y) + (1 - y) / 2 * static_cast<float>(viewport.Height),
                 clip[2] / clip[3]};
}

struct ReselectCase {
    const char* name;
    bool screenSizedTarget;  // else the back screen
    INTRECT area;
};

// Selecting a draw screen of the same size keeps the draw area as the device viewport; the camera it sets
// up must then reach the device through that viewport, so that 3D points land where the camera puts them.
TEST_F(DeviceDrawScreenTest, ReselectingAScreenKeepsThreeDDrawingOnTheCamerasPixels) {
    const ReselectCase cases[] = {
        {"back screen, top-left quarter", false, INTRECT{0, 0, 320, 240}},
        {"back screen, inner area", false, INTRECT{100, 50, 300, 200}},
        {"screen-sized target, inner area", true, INTRECT{100, 50, 300, 200}},
    };
    const int target = MakeTargetGraph(640, 480);
    ASSERT_GE(target, 0);
    for (const ReselectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int screen = c.screenSizedTarget ? target : DRAWSCREEN_BACK;
        ASSERT_EQ(SelectDrawScreen(screen), 0);
        ASSERT_EQ(SetClipArea(c.area.left, c.area.top, c.area.right, c.area.bottom), 0);
        // The second selection has the same size, so it keeps the clip area as the draw area,
        // which the next two asserts confirm.
        ASSERT_EQ(SelectDrawScreen(screen), 0);
        ASSERT_EQ(g_drawState.drawArea.right, c.area.right);
        ASSERT_EQ(g_drawState.drawArea.bottom, c.area.bottom);
        // Points 10 pixels inside the area's left and bottom edges; world y is 480 minus screen y.
        // The second point at z = 200 also checks perspective away from the z = 0 plane.
        const float left = static_cast<float>(c.area.left + 10);
        const float bottom = static_cast<float>(c.area.bottom - 10);
        for (const VEC3F& point : {VEC3F{left, 480 - bottom, 0}, VEC3F{left + 40, 480 - bottom + 40, 200}}) {
            const VEC3F expected = ToScreen(point);
            const VEC3F actual = DevicePixel(point);
            EXPECT_NEAR(actual.x, expected.x, 1e-2) << point.x << "," << point.y << "," << point.z;
            EXPECT_NEAR(actual.y, expected.y, 1e-2) << point.x << "," << point.y << "," << point.z;
        }
        // Restores the whole screen as the clip area before the next case.
        ASSERT_EQ(SetClipArea(0, 0, 640, 480), 0);
    }
}

TEST_F(DeviceDrawScreenTest, RefusedValuesLeaveTheDrawScreen) {
    // The last three zeros leave the graph unusable as a draw screen, so selecting it is refused
    // below.
    const int plain = CreateEmptyGraph(&settings_, 16, 16, 0, 0, 0);  // no render target
    ASSERT_GE(plain, 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    // Each refused value returns -1 and leaves the back screen selected.
    for (int value : {5, -1, -6, 0, plain}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(SelectDrawScreen(value), -1);
        EXPECT_EQ(GetCurrentDrawScreen(), DRAWSCREEN_BACK);
    }
    for (int alias : {DRAWSCREEN_BACK_ALIAS, DRAWSCREEN_FRONT_ALIAS}) EXPECT_EQ(SelectDrawScreen(alias), 0);
    // Once the graphics system is shut down, even the back screen is refused.
    ShutDownGraphicsSystem();
    EXPECT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), -1);
}

TEST_F(SoftDrawScreenTest, SoftwareTargetFollowsTheDrawScreen) {
    const int target = MakeTargetGraph(32, 32);
    ASSERT_GE(target, 0);
    ASSERT_EQ(SelectDrawScreen(target), 0);
    // In software, the draw target becomes the graph's view, and it goes back to the screen buffer
    // when the back screen is selected again.
    EXPECT_EQ(SoftDrawTarget(), &GetGraphEntry(target, 0)->view);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    EXPECT_EQ(SoftDrawTarget(), &g_softScreens.screen);
}

TEST_F(SoftDrawScreenTest, SoftwareRefusesGraphWithAlpha) {
    GRAPHCREATESETTINGS settings = settings_;
    // A graph with alpha is created here only to show that the software renderer refuses it as a
    // draw screen.
    settings.emptyGraphAlpha = 1;
    const int withAlpha = CreateEmptyGraph(&settings, 16, 16, 0, 0, 0);
    ASSERT_GE(withAlpha, 0);
    ASSERT_NE(GetGraphEntry(withAlpha, 0)->view.base->hasAlpha, 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    EXPECT_EQ(SelectDrawScreen(withAlpha), -1);
    EXPECT_EQ(GetCurrentDrawScreen(), DRAWSCREEN_BACK);
    EXPECT_EQ(SoftDrawTarget(), &g_softScreens.screen);
}

TEST_F(DeviceDrawScreenTest, ExtraTargetsBindDetachAndRebindAfterRebuild) {
    // With four targets, slots 0 to 3 are valid, so -1 and 4 are refused.
    g_deviceState.renderTargetCount = 4;
    g_renderCache.programmableShaders = 1;
    const int target = MakeTargetGraph(64, 64);
    ASSERT_GE(target, 0);
    plat::Direct3DSurface9* surface = GetGraphEntry(target, 0)->source->tiles[0].surface;
    EXPECT_EQ(SelectRenderTargetGraph(-1, target), -1);
    EXPECT_EQ(SelectRenderTargetGraph(4, target), -1);

    ASSERT_EQ(SelectRenderTargetGraph(1, target), 0);
    EXPECT_EQ(g_drawState.renderTargets[1], target);
    EXPECT_EQ(g_renderCache.renderTargets[1], surface);

    // A rebuilt device has forgotten the target although the draw state still records it.
    g_renderCache.renderTargets[1] = nullptr;
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(SelectRenderTargetGraph(1, target), 0);
    // The cleared cache entry differs from the graph's surface, so exactly one SetRenderTarget is
    // sent.
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetRenderTarget), 1);
    EXPECT_EQ(g_renderCache.renderTargets[1], surface);

    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(SelectRenderTargetGraph(1, target), 0);
    // The cache already holds the surface, so no device call is made.
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetRenderTarget), 0);

    ASSERT_EQ(SelectRenderTargetGraph(1, -1), 0);
    EXPECT_EQ(g_drawState.renderTargets[1], -1);
    EXPECT_EQ(g_renderCache.renderTargets[1], nullptr);

    const int plain = CreateEmptyGraph(&settings_, 16, 16, 0, 0, 0);
    // A graph without a render target is refused, and without programmable shaders even a valid
    // target is refused.
    EXPECT_EQ(SelectRenderTargetGraph(2, plain), -1);
    g_renderCache.programmableShaders = 0;
    EXPECT_EQ(SelectRenderTargetGraph(2, target), -1);
}

TEST_F(DeviceDrawScreenTest, FrontScreenTimerRunsUntilAnotherScreenIsSelected) {
    // Recording makes swapChain_.presents count every present.
    RecordPresents();
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_FRONT), 0);
    // KillTimer answers whether the timer was armed (and disarms it).
    EXPECT_TRUE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));

    // Firing the timer presents once and re-arms it, because the KillTimer just before had
    // disarmed it.
    HandleFrontScreenTimer(window_.handle(), 0, kFrontScreenTimerId, 0);
    EXPECT_EQ(swapChain_.presents.size(), 1u);
    EXPECT_TRUE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));

    g_windowState.active = 0;
    HandleFrontScreenTimer(window_.handle(), 0, kFrontScreenTimerId, 0);
    EXPECT_EQ(swapChain_.presents.size(), 1u);  // no repaint while inactive, but still armed
    EXPECT_TRUE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));
    g_windowState.active = 1;

    // Selecting the back screen disarms the timer; a late timer message then neither presents nor
    // re-arms it.
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    EXPECT_FALSE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));
    HandleFrontScreenTimer(window_.handle(), 0, kFrontScreenTimerId, 0);
    EXPECT_FALSE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));
    EXPECT_EQ(swapChain_.presents.size(), 1u);

    // With a layered window, the timer is not left armed after the front screen is selected and
    // the timer handler runs.
    g_windowState.layeredWindow = 1;
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_FRONT), 0);
    HandleFrontScreenTimer(window_.handle(), 0, kFrontScreenTimerId, 0);
    EXPECT_FALSE(plat::KillTimer(window_.handle(), kFrontScreenTimerId));
}

}  // namespace
}  // namespace vorna
