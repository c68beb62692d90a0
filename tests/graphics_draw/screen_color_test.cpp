// Screen pixel values from 8-bit channels and back, in 16 and 32 bits, with Direct3D or software drawing.
#include <gtest/gtest.h>

#include "graphics/draw/screen_color.h"
#include "graphics/screen/screen_state.h"

namespace vorna {
namespace {

struct Rgb {
    int red, green, blue;
};

// Resets the shared screen state after each test, so a later test that sets only the colour depth,
// as the null-output test does, runs with hardware at 0.
class ScreenColorTest : public ::testing::Test {
  protected:
    void TearDown() override {
        g_screenState.hardware = 0;
        g_screenState.colorBits = 0;
    }
};

// In 16 bits the table expects 5-6-5 packing. For 132,130,132 the top 5, 6 and 5 bits are 16, 32
// and 16, giving 0x8000 | 0x0400 | 0x0010 = 0x8410, and splitting widens these to 131,129,131
// rather than the original values. In 32 bits the pixel carries 0xFF in its top byte.
TEST_F(ScreenColorTest, ChannelsArePackedAndSplitInTheScreenFormat) {
    struct Case {
        int colorBits;
        Rgb color;
        std::uint32_t pixel;
        Rgb split;
    };
    const Case cases[] = {
        {32, {255, 255, 255}, 0xFFFFFFFF, {255, 255, 255}},
        {16, {255, 255, 255}, 0xFFFF, {255, 255, 255}},
        {32, {0, 0, 0}, 0xFF000000, {0, 0, 0}},
        {16, {0, 0, 0}, 0x0000, {0, 0, 0}},
        {32, {0x12, 0x34, 0x56}, 0xFF123456, {0x12, 0x34, 0x56}},
        {16, {132, 130, 132}, 0x8410, {131, 129, 131}},
        {16, {255, 0, 0}, 0xF800, {255, 0, 0}},
        {16, {0, 255, 0}, 0x07E0, {0, 255, 0}},
        {16, {7, 3, 7}, 0x0000, {0, 0, 0}},  // below one step of each channel
        // Out-of-range channels are clamped instead of spilling into their neighbours.
        {16, {300, -5, 0}, 0xF800, {255, 0, 0}},
        {32, {0, 256, -1}, 0xFF00FF00, {0, 255, 0}},
    };
    // Each case must give the same pixel and channels whether hardware is 0 or 1.
    for (int hardware : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "hardware " << hardware << ", " << c.colorBits << " bits, "
                                            << c.color.red << "," << c.color.green << "," << c.color.blue);
            g_screenState.hardware = hardware;
            g_screenState.colorBits = c.colorBits;
            EXPECT_EQ(MakeScreenColor(c.color.red, c.color.green, c.color.blue), c.pixel);
            // Starting each output at -1 makes any channel the split never writes fail its check.
            Rgb split{-1, -1, -1};
            ASSERT_EQ(SplitScreenColor(c.pixel, &split.red, &split.green, &split.blue), 0);
            EXPECT_EQ(split.red, c.split.red);
            EXPECT_EQ(split.green, c.split.green);
            EXPECT_EQ(split.blue, c.split.blue);
        }
    }
}

// Null red and blue pointers are skipped, yet green is still filled, with the same 129 the table
// expects from 0x8410.
TEST_F(ScreenColorTest, SplittingTakesNullOutputs) {
    g_screenState.colorBits = 16;
    int green = -1;
    ASSERT_EQ(SplitScreenColor(0x8410, nullptr, &green, nullptr), 0);
    EXPECT_EQ(green, 129);
}

}  // namespace
}  // namespace vorna
