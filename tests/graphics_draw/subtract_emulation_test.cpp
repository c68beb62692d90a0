// Subtractive blending on a device without reverse subtraction: the destination is inverted, the graph
// added, and the destination inverted again, only inside the clipped rectangle; the caller's blend mode,
// parameter and bright colour are in force afterwards.
#include "draw_test_support.h"

#include "graphics/draw/clip_area.h"
#include "graphics/draw/subtract_emulation.h"
#include "vorna.h"

namespace vorna {
namespace {

// Lowest byte of the pixel. For the greys used here every channel is equal, so it stands for all
// three.
int Channel(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

// Runs on the OpenGL device with 32-bit colour and an 8 by 8 white graph.
class SubtractEmulationPixelTest : public test::DrawTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(test::DrawBackend::GlDevice, 32, false));
        white_ = MakeSolidGraph(8, 8, 0xFFFFFF);
        ASSERT_NE(white_, -1);
    }

    int white_ = -1;
};

TEST_F(SubtractEmulationPixelTest, WhiteIsSubtractedByTheParameterAndClampedAtBlack) {
    struct Case {
        int grey;
        int param;
        int expected;
    };
    // Each expected value is the grey less the parameter, floored at 0: 200 - 128 = 72, 255 - 64 =
    // 191, and 200 - 255 gives 0. Reads may stray by 2.
    const Case cases[] = {{200, 255, 0}, {200, 128, 72}, {0, 255, 0}, {0, 128, 0}, {255, 64, 191}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grey << " - " << c.param);
        FillScreen(static_cast<std::uint32_t>(c.grey) * 0x010101u);
        ASSERT_EQ(SetBlendingMode(BLENDING_SUBTRACT, c.param), 0);
        ASSERT_EQ(DrawGraphAt(100, 100, white_, 0), 0);
        const std::uint32_t pixel = ScreenPixel(104, 104);
        EXPECT_NEAR(Channel(pixel), c.expected, 2);
        // Red equal to the lowest byte keeps the result grey.
        EXPECT_EQ(pixel >> 16, pixel & 0xFF);
        // Pixel 99 lies just left of the graph and must keep the fill.
        EXPECT_EQ(ScreenPixel(99, 104), static_cast<std::uint32_t>(c.grey) * 0x010101u);
        ASSERT_EQ(SetBlendingMode(BLENDING_OPAQUE, 0), 0);
    }
}

TEST_F(SubtractEmulationPixelTest, InversionsTouchOnlyTheClippedRectangle) {
    FillScreen(0xC8C8C8);
    // The clip ends at x 104, so of the graph's columns 100 to 107 only 100 to 103 are drawn.
    // Pixels at 104 and 107 must keep the fill, showing neither inversion reached past the clip.
    ASSERT_EQ(SetClipArea(0, 0, 104, 480), 0);
    ASSERT_EQ(SetBlendingMode(BLENDING_SUBTRACT, 255), 0);
    ASSERT_EQ(DrawGraphAt(100, 100, white_, 0), 0);
    EXPECT_EQ(ScreenPixel(100, 100), 0u);
    EXPECT_EQ(ScreenPixel(103, 107), 0u);
    for (const auto& [x, y] :
         {std::pair{104, 100}, std::pair{107, 107}, std::pair{99, 100}, std::pair{100, 99}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(ScreenPixel(x, y), 0xC8C8C8u);
    }
}

// Fake device backend, on which the test below requires blendOpSupported to be 0, so subtraction
// goes through the emulation bracket.
class SubtractEmulationStateTest : public test::DrawTest {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::FakeDevice, 32, false)); }
};

TEST_F(SubtractEmulationStateTest, TheCallersSettingsAreInForceAfterTheBracket) {
    const int graph = MakeSolidGraph(8, 8, 0xFFFFFF);
    ASSERT_NE(graph, -1);
    ASSERT_EQ(g_deviceState.blendOpSupported, 0);
    ASSERT_EQ(SetBlendingMode(BLENDING_SUBTRACT, 77), 0);
    ASSERT_EQ(SetDrawBrightRgb(10, 200, 30), 0);
    const std::uint32_t bright = DrawBrightColor();
    ASSERT_EQ(DrawGraphAt(10, 10, graph, 0), 0);
    ASSERT_EQ(DrawRectangle(10, 10, 30, 30, MakeScreenColor(255, 255, 255), 1), 0);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_SUBTRACT);
    EXPECT_EQ(g_drawState.blendParam, 77);
    EXPECT_EQ(DrawBrightColor(), bright);
    EXPECT_EQ(g_softDrawState.blendParam, 77);
    // The batch colour holds the parameter 77 in its top byte above the bright colour.
    EXPECT_EQ(g_vertexBatch.packedColor, 77u << 24 | bright);
    // The bracket alone leaves the additive step with the caller's parameter.
    const INTRECT rect{0, 0, 8, 8};
    // Between begin and end the mode reads as the add step with the caller's parameter and bright
    // colour, and end puts subtraction back.
    ASSERT_EQ(BeginSubtractEmulation(&rect), 0);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_ADDSTEP);
    EXPECT_EQ(g_drawState.blendParam, 77);
    EXPECT_EQ(DrawBrightColor(), bright);
    ASSERT_EQ(EndSubtractEmulation(&rect), 0);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_SUBTRACT);
}

TEST_F(SubtractEmulationStateTest, TextureFormatDescriptionsFollowTheRequest) {
    const PIXELFORMAT* plain16 = GetTextureFormatDesc(0, 0, 0, 0);
    const PIXELFORMAT* alpha32 = GetTextureFormatDesc(1, 0, 1, 0);
    ASSERT_NE(plain16, nullptr);
    ASSERT_NE(alpha32, nullptr);
    EXPECT_EQ(plain16->bytesPerPixel, 2);
    EXPECT_EQ(plain16->alphaWidth, 0);
    EXPECT_EQ(alpha32->bytesPerPixel, 4);
    EXPECT_EQ(alpha32->alphaWidth, 8);
}

}  // namespace
}  // namespace vorna
