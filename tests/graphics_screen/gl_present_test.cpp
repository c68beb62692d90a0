// The engine's flip on the OpenGL device. With the vertical-sync switch on, the device is made to present
// once per blank: it waits for the blank before it hands the frame to the window, however soon after the
// last present the frame came, so that frames reach the window at the display's pace; with the switch off
// it hands each frame on at once. A frame that cannot reach the window fails the present, not the flip.
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/present/present.h"
#include "screen_test_support.h"
#include "support/gl_device_check.h"
#include "support/window_surface_seam.h"

namespace vorna {
namespace {

using test::ScopedWindowSurfaceSeam;
using test::WindowSurfaceSeam;

class GlPresentTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGraphics(0, plat::Direct3DBackend::OpenGL));
        ASSERT_TRUE(test::RunsOnGlDevice());
    }

    // Hand-offs to the window (U) are written among the blank clock's events (W: a blank waited for).
    ScopedWindowSurfaceSeam seam_{WindowSurfaceSeam{.events = &clock_.events}};
};

TEST_F(GlPresentTest, VSyncSwitchChoosesTheWaitBeforeTheHandOff) {
    struct Case {
        int vsync;
        const char* events;
    };
    const Case cases[] = {{1, "WU"}, {0, "U"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vsync);
        ShutDownGraphicsSystem();
        SetVSyncWait(c.vsync);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        ASSERT_NE(g_screenState.hardware, 0);
        ASSERT_EQ(FlipScreen(), 0);
        clock_.events.clear();
        ASSERT_EQ(FlipScreen(), 0);
        EXPECT_EQ(clock_.events, c.events);
    }
}

TEST_F(GlPresentTest, EveryFrameWaitsForTheBlankBeforeReachingTheWindow) {
    struct Case {
        const char* name;
        std::uint64_t sinceLastFlipUs;
    };
    // The manual blank clock moves only as the cases say, and to the blank the device waits for.
    const Case cases[] = {
        {"drawn in 2 ms", 2000},
        {"drawn in most of a period", 15000},
        {"drawn in a whole period", 16667},
        {"a frame that missed a blank", 2 * 16667 + 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FlipScreen(), 0);
        clock_.nowUs += c.sinceLastFlipUs;
        clock_.events.clear();
        ASSERT_EQ(FlipScreen(), 0);
        EXPECT_EQ(clock_.events, "WU");
    }
}

TEST_F(GlPresentTest, AFrameThatCannotReachTheWindowFailsThePresentNotTheFlip) {
    {
        const ScopedWindowSurfaceSeam noSurface(WindowSurfaceSeam{.withholdSurface = true});
        EXPECT_EQ(PresentScreen(nullptr), -1);
        EXPECT_EQ(FlipScreen(), 0);
    }
    EXPECT_EQ(PresentScreen(nullptr), 0);
}

}  // namespace
}  // namespace vorna
