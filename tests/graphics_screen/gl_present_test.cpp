// The vertical-sync switch on the OpenGL device: read when the device is made (the swap interval), and a
// device made to present once per blank waits for the blank clock when the buffer swap did not.
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/present/present.h"
#include "screen_test_support.h"
#include "support/gl_device_check.h"

namespace vorna {
namespace {

class GlPresentTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGraphics(0, plat::Direct3DBackend::OpenGL));
        ASSERT_TRUE(test::RunsOnGlDevice());
    }
};

TEST_F(GlPresentTest, VSyncSwitchChoosesIntervalAndPacing) {
    struct Case {
        int vsync;
        int swapInterval;
        const char* events;
    };
    // The manual blank clock stands still during the swap, so the swap never waited for a blank itself.
    const Case cases[] = {{1, 1, "W"}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vsync);
        ShutDownGraphicsSystem();
        SetVSyncWait(c.vsync);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        ASSERT_NE(g_screenState.hardware, 0);
        EXPECT_EQ(SDL_GL_GetSwapInterval(), c.swapInterval);
        clock_.events.clear();
        ASSERT_EQ(FlipScreen(), 0);
        EXPECT_EQ(clock_.events, c.events);
    }
}

}  // namespace
}  // namespace vorna
