// The present: the rectangles a device present maps, what a minimised window or an empty repaint
// rectangle gets, the software copy into the window surface (with the 320 x 240 enlargement), and when
// the vertical blank is waited for.
#include <cstring>

#include "graphics/drawscreen/draw_screen.h"
#include "graphics/present/present.h"
#include "screen_test_support.h"
#include "support/surface_pixel.h"
#include "vorna.h"

namespace vorna {
namespace {

using test::RecordingSwapChain;
using test::ScreenFixture;

// Compares all four edges one by one.
bool SameRect(const plat::Rect& a, const plat::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// RecordPresents makes swapChain_.presents collect each present the device makes, with its source
// and destination rectangles.
class DevicePresentTest : public ScreenFixture {
  protected:
    void SetUp() override {
        StartGraphics(0);
        RecordPresents();
    }
};

TEST_F(DevicePresentTest, RectanglesOfWholeFramePresents) {
    struct Case {
        const char* name;
        int windowed;
        int emulation;
        bool nullRects;
        plat::Rect source;
        plat::Rect destination;
    };
    // Only full screen without 320 x 240 emulation presents with null rectangles. Every other case
    // maps the logical screen onto a 640 x 480 destination.
    const Case cases[] = {
        {"window", 1, 0, false, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"window, 320 x 240", 1, 1, false, {0, 0, 320, 240}, {0, 0, 640, 480}},
        {"full screen", 0, 0, true, {}, {}},
        {"full screen, 320 x 240", 0, 1, false, {0, 0, 320, 240}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_windowState.windowMode = c.windowed;
        g_drawState.smallScreenEmulation = c.emulation;
        // The logical size and scale rates are set by hand, so they must agree with the emulation
        // switch of each case.
        g_screenState.logicalWidth = c.emulation != 0 ? 320 : 640;
        g_screenState.logicalHeight = c.emulation != 0 ? 240 : 480;
        g_windowState.scaleRateX = g_windowState.scaleRateY = c.emulation != 0 ? 2.0 : 1.0;
        // Cleared before each present so presents[0] belongs to this case.
        swapChain_.presents.clear();
        ASSERT_EQ(PresentScreen(nullptr), 0);
        ASSERT_EQ(swapChain_.presents.size(), 1u);
        const RecordingSwapChain::Presented& p = swapChain_.presents[0];
        EXPECT_EQ(p.hasSource, !c.nullRects);
        EXPECT_EQ(p.hasDestination, !c.nullRects);
        if (!c.nullRects) {
            EXPECT_TRUE(SameRect(p.source, c.source));
            EXPECT_TRUE(SameRect(p.destination, c.destination));
        }
    }
}

TEST_F(DevicePresentTest, ScaledWindowAndRepaintRectangles) {
    // A repaint before any present: the window is taken as showing the back buffer one to one.
    const plat::Rect early{8, 8, 16, 16};
    ASSERT_EQ(PresentScreen(&early), 0);
    ASSERT_EQ(swapChain_.presents.size(), 1u);
    EXPECT_TRUE(SameRect(swapChain_.presents[0].source, early));
    swapChain_.presents.clear();

    g_windowState.scaleRateX = 1.5;
    // The whole 640 x 480 back buffer then lands on 640 * 1.5 by 480 * 2, which is 960 x 960.
    g_windowState.scaleRateY = 2.0;
    ASSERT_EQ(PresentScreen(nullptr), 0);
    EXPECT_TRUE(SameRect(g_screenState.lastPresentDestination, plat::Rect{0, 0, 960, 960}));

    // A repaint of part of the window: the window rectangle maps back into the back buffer.
    swapChain_.presents.clear();
    // Dividing by the scale rates maps the window rectangle back into the back buffer: 96 / 1.5 =
    // 64, 192 / 2 = 96, 192 / 1.5 = 128 and 384 / 2 = 192.
    const plat::Rect part{96, 192, 192, 384};
    ASSERT_EQ(PresentScreen(&part), 0);
    ASSERT_EQ(swapChain_.presents.size(), 1u);
    EXPECT_TRUE(SameRect(swapChain_.presents[0].source, plat::Rect{64, 96, 128, 192}));
    EXPECT_TRUE(SameRect(swapChain_.presents[0].destination, part));

    swapChain_.presents.clear();
    // Zero-width and zero-height repaint rectangles each return -1 and reach no present.
    for (const plat::Rect& empty : {plat::Rect{10, 10, 10, 50}, plat::Rect{10, 10, 50, 10}}) {
        EXPECT_EQ(PresentScreen(&empty), -1);
    }
    EXPECT_TRUE(swapChain_.presents.empty());
}

TEST_F(DevicePresentTest, MinimisedAndFailedPresents) {
    // A minimised window returns success without presenting anything.
    g_windowState.minimised = 1;
    EXPECT_EQ(PresentScreen(nullptr), 0);
    EXPECT_TRUE(swapChain_.presents.empty());
    g_windowState.minimised = 0;
    // The error returned by the swap chain turns into a failed present.
    swapChain_.result = plat::D3DERR_DEVICELOST;
    EXPECT_EQ(PresentScreen(nullptr), -1);
}

TEST_F(DevicePresentTest, ExtraWaitOnlyInBackgroundWithVSync) {
    struct Case {
        int runInBackground;
        int vsync;
        const char* events;
    };
    // The manual clock stands still during the present, so every present counts as one that did not wait;
    // a frame has passed since the last blank, so the wait does not sleep first.
    const Case cases[] = {{1, 1, "W0"}, {1, 0, ""}, {0, 1, ""}};
    for (const Case& c : cases) {
        // The trace shows both switches as two digits, such as "11".
        SCOPED_TRACE(testing::Message() << c.runInBackground << c.vsync);
        g_windowState.runInBackground = c.runInBackground;
        SetVSyncWait(c.vsync);
        // The clock moves two periods per case, so each present comes at least a frame after the
        // last blank.
        clock_.nowUs += 2 * static_cast<std::uint64_t>(clock_.periodUs);
        clock_.events.clear();
        ASSERT_EQ(PresentScreen(nullptr), 0);
        // Events are recorded only when both running in background and vertical sync are on.
        EXPECT_EQ(clock_.events, c.events);
    }
}

TEST_F(DevicePresentTest, FlipLeavesDrawSettingsAlone) {
    SetBlendingMode(BLENDING_ALPHA, 100);
    SetDrawBrightRgb(10, 20, 30);
    test::SetDrawArea(5, 6, 70, 80);
    ASSERT_EQ(FlipScreen(), 0);
    EXPECT_EQ(swapChain_.presents.size(), 1u);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_ALPHA);
    EXPECT_EQ(g_drawState.blendParam, 100);
    // The bright values 10, 20 and 30 pack as 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(DrawBrightColor(), 0x0A141Eu);
    EXPECT_EQ(g_drawState.drawArea.left, 5);
    EXPECT_EQ(g_drawState.drawArea.bottom, 80);
    EXPECT_EQ(g_drawState.flipInProgress, 0);

    // A flip while quitting or before initialisation returns -1 without presenting, so the count
    // stays at 1, and leaves flipInProgress at 0.
    g_runState.quitting = 1;
    EXPECT_EQ(FlipScreen(), -1);
    g_runState.quitting = 0;
    g_runState.initialised = 0;
    EXPECT_EQ(FlipScreen(), -1);
    EXPECT_EQ(swapChain_.presents.size(), 1u);
    EXPECT_EQ(g_drawState.flipInProgress, 0);
}

// In full screen a repaint with the back screen selected creates the sub back buffer and draws
// into it. A later SwitchToSubBackBuffer finds it already there and creates no render target.
TEST_F(DevicePresentTest, FullScreenRepaintDrawsFromSubBackBuffer) {
    g_windowState.windowMode = 0;
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RepaintScreen(), 0);
    ASSERT_NE(g_deviceState.subBackBuffer, nullptr);
    EXPECT_EQ(g_renderCache.renderTargets[0], g_deviceState.subBackBuffer);
    // The back buffer copied into the new sub back buffer, and the sub back buffer back for the present.
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::StretchRect), 2);
    EXPECT_EQ(swapChain_.presents.size(), 1u);

    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    EXPECT_EQ(g_renderCache.renderTargets[0], g_deviceState.subBackBuffer);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(SwitchToSubBackBuffer(), 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::CreateRenderTarget), 0);
}

TEST_F(DevicePresentTest, VSyncSwitchIsReadByDeviceCreation) {
    // Vertical sync is on in this fixture before any call to SetVSyncWait.
    EXPECT_EQ(IsVSyncWaitOn(), 1);
    EXPECT_EQ(SetVSyncWait(0), 0);
    EXPECT_EQ(IsVSyncWaitOn(), 0);
    EXPECT_EQ(SetVSyncWait(1), 0);
    EXPECT_EQ(IsVSyncWaitOn(), 1);
}

TEST_F(DevicePresentTest, DeviceLossIsAskedOfTheDevice) {
    EXPECT_EQ(IsDeviceLost(), 0);
    // IsDeviceLost reports the cooperative level set on the fake device; it is reset to D3D_OK
    // afterwards so later tests start with a device that is not lost.
    plat::SetFakeCooperativeLevel(plat::D3DERR_DEVICELOST);
    EXPECT_EQ(IsDeviceLost(), 1);
    plat::SetFakeCooperativeLevel(plat::D3D_OK);
}

// Runs on the software screens and reads the results back from SDL's window surface.
class SoftPresentTest : public ScreenFixture {
  protected:
    void SetUp() override {
        StartGraphics(1);
        SDL_Window* window = plat::GetSdlWindow(window_.handle());
        ASSERT_NE(window, nullptr);
        surface_ = SDL_GetWindowSurface(window);
        ASSERT_NE(surface_, nullptr);
        // Every screen pixel names its place: red = x / 4, green = y / 4, blue 7.
        const MEMIMGBASE& screen = *g_softScreens.screen.base;
        // The fill below writes 32-bit pixels, so it needs a 4-byte format.
        ASSERT_EQ(screen.pixelFormat->bytesPerPixel, 4);
        for (int y = 0; y < screen.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(screen.pixels + y * screen.pitch);
            for (int x = 0; x < screen.width; ++x) row[x] = Named(x, y);
        }
    }

    static std::uint32_t Named(int x, int y) {
        // For example, (321, 17) gives red 80 and green 4, which is 0x00500407.
        return static_cast<std::uint32_t>((x / 4) << 16 | (y / 4) << 8 | 7);
    }

    std::uint32_t WindowPixel(int x, int y) { return test::ReadSurfacePixel(surface_, x, y); }

    // Clearing to 0 lets a test tell a copied pixel from one left alone, because every named pixel
    // has a blue of 7.
    void ClearWindow() { SDL_FillRect(surface_, nullptr, 0); }

    SDL_Surface* surface_ = nullptr;
};

TEST_F(SoftPresentTest, ScreenImageReachesTheWindow) {
    ClearWindow();
    ASSERT_EQ(PresentScreen(nullptr), 0);
    // Both corners and one pixel in between are checked.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{321, 17}, std::pair{639, 479}}) {
        EXPECT_EQ(WindowPixel(x, y), Named(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(SameRect(g_screenState.lastPresentDestination, plat::Rect{0, 0, 640, 480}));
}

// SDL would otherwise show its window surface through a renderer of its own on OpenGL: the software
// path must not depend on OpenGL at all.
TEST_F(SoftPresentTest, TheWindowSurfaceIsShownWithoutARenderer) {
    ASSERT_EQ(PresentScreen(nullptr), 0);
    EXPECT_EQ(SDL_GetRenderer(plat::GetSdlWindow(window_.handle())), nullptr);
}

// With emulation each screen pixel (x, y) fills the 2 x 2 block at (2x, 2y), so the top-left 320 x
// 240 fills the window. Two opposite corners of each block are checked.
TEST_F(SoftPresentTest, EmulationEnlargesTopLeftQuarter) {
    g_drawState.smallScreenEmulation = 1;
    ClearWindow();
    ASSERT_EQ(PresentScreen(nullptr), 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 50}, std::pair{319, 239}}) {
        EXPECT_EQ(WindowPixel(2 * x, 2 * y), Named(x, y)) << x << "," << y;
        EXPECT_EQ(WindowPixel(2 * x + 1, 2 * y + 1), Named(x, y)) << x << "," << y;
    }
}

// The whole screen is shown first and the window then cleared, so only pixels of the repaint
// rectangle come back. Its right and bottom are exclusive: 199, 119 is copied, while 200 and 99
// stay 0.
TEST_F(SoftPresentTest, RepaintRectangleCopiesOnlyItsPart) {
    ASSERT_EQ(PresentScreen(nullptr), 0);
    ClearWindow();
    const plat::Rect part{100, 40, 200, 120};
    ASSERT_EQ(PresentScreen(&part), 0);
    EXPECT_EQ(WindowPixel(100, 40), Named(100, 40));
    EXPECT_EQ(WindowPixel(199, 119), Named(199, 119));
    EXPECT_EQ(WindowPixel(99, 40), 0u);
    EXPECT_EQ(WindowPixel(200, 119), 0u);
}

TEST_F(SoftPresentTest, WaitsFollowTheVSyncSwitchAndMinimisedShowsNothing) {
    clock_.events.clear();
    ASSERT_EQ(PresentScreen(nullptr), 0);
    // Vertical sync is on by default here, so a blank wait (W) appears among the events.
    EXPECT_NE(clock_.events.find('W'), std::string::npos);
    SetVSyncWait(0);
    clock_.events.clear();
    ASSERT_EQ(PresentScreen(nullptr), 0);
    EXPECT_EQ(clock_.events, "");

    g_windowState.minimised = 1;
    ClearWindow();
    EXPECT_EQ(PresentScreen(nullptr), 0);
    // A minimised window leaves the cleared surface untouched.
    EXPECT_EQ(WindowPixel(321, 17), 0u);
}

}  // namespace
}  // namespace vorna
