// The vertical-sync switch on the OpenGL device: read when the device is made, and a device made to present
// once per blank waits for the blank clock when its present came sooner than most of a period after the
// last one (nothing in the present itself waits for a blank).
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

TEST_F(GlPresentTest, VSyncSwitchChoosesThePacing) {
    struct Case {
        int vsync;
        const char* events;
    };
    // The manual blank clock stands still during the present, so a flip right after another one has not
    // waited for a blank.
    const Case cases[] = {{1, "W"}, {0, ""}};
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

TEST_F(GlPresentTest, PresentsAPeriodApartDoNotWaitAgain) {
    struct Case {
        const char* name;
        std::uint64_t sinceLastFlipUs;
        const char* events;
    };
    // Each case flips once to have a last present to measure from, then once more after the given time.
    const Case cases[] = {
        {"drawn and swapped in 2 ms", 2000, "W"},
        {"the swap held back to the next blank", 16667, ""},
        {"a frame that missed a blank", 2 * 16667, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FlipScreen(), 0);
        clock_.nowUs += c.sinceLastFlipUs;
        clock_.events.clear();
        ASSERT_EQ(FlipScreen(), 0);
        EXPECT_EQ(clock_.events, c.events);
    }
}

}  // namespace
}  // namespace vorna
