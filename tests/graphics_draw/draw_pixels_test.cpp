// What the drawing calls put on the screen, read back pixel by pixel, on the OpenGL device (with its
// programmable shaders offered and withheld) and in the software renderer alike.
#include "draw_test_support.h"

#include "graphics/draw/clip_area.h"
#include "platform/d3d/shader_support.h"
#include "softrender/memimg/memimg.h"
#include "vorna.h"

namespace vorna {
namespace {

// The screen fill each test starts from, and the colour expected wherever nothing was drawn.
constexpr std::uint32_t kBackground = 0x204060;

// Pixel (x, y) of a named graph: every pixel differs and none is black.
std::uint32_t Named(int x, int y) {
    // Red is 0x10 + 8x and green 0x10 + 8y, with blue fixed at 0x77. For the 16 x 16 graph this
    // keeps each channel at 0x88 or below and every pixel different.
    return static_cast<std::uint32_t>(0x10 + x * 8) << 16 | static_cast<std::uint32_t>(0x10 + y * 8) << 8 |
           0x77;
}

// programmableShaders defaults to offered. SetUp checks that it took effect only on the OpenGL
// backend.
struct PixelCase {
    test::DrawBackend backend;
    int colorBits;
    bool programmableShaders = true;
};

class DrawPixelsTest : public test::DrawTest, public ::testing::WithParamInterface<PixelCase> {
  protected:
    void SetUp() override {
        // The shader offer is set before Start, because the GL device reads it while starting.
        plat::SetProgrammableShadersOffered(GetParam().programmableShaders);
        ASSERT_TRUE(Start(GetParam().backend, GetParam().colorBits));
        if (GetParam().backend == test::DrawBackend::GlDevice) {
            ASSERT_EQ(g_renderCache.programmableShaders, GetParam().programmableShaders ? 1 : 0);
        }
        FillScreen(kBackground);
        named_ = MakeGraph(16, 16, Named);
        ASSERT_NE(named_, -1);
    }

    // A colour as the screen shows it: 16-bit screens keep the top 5, 6 and 5 bits of the channels.
    static std::uint32_t Shown(std::uint32_t color) {
        // On a 16-bit screen the colour goes through the RGB565 format and back, so an expectation
        // loses exactly what the screen loses.
        if (GetParam().colorBits != 16) return color;
        const PIXELFORMAT* format = GetMemImgPixelFormat(MEMIMG_RGB565, 0, 0);
        int r = 0, g = 0, b = 0, a = 0;
        DecodePixelColor(
            format,
            EncodePixelColor(format, static_cast<int>(color >> 16), static_cast<int>(color >> 8 & 0xFF),
                             static_cast<int>(color & 0xFF), 255),
            &r, &g, &b, &a);
        return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }

    // Blends are exact to a step of the screen's channels.
    static int Tolerance() { return GetParam().colorBits == 16 ? 8 : 2; }

    // The shader offer is put back after the fixture's own teardown, so later tests start with
    // shaders offered.
    void TearDown() override {
        test::DrawTest::TearDown();
        plat::SetProgrammableShadersOffered(true);
    }

    int named_ = -1;
};

// The read covers 29..47, one pixel wider than the graph on each side; the size of 18 x 18 shows
// the right and bottom edges are exclusive. Screen pixel (x, y) of the read is graph pixel (x - 1,
// y - 1), and the outer ring must stay background.
TEST_P(DrawPixelsTest, GraphAtAPositionShowsEveryPixelInPlace) {
    ASSERT_EQ(DrawGraphAt(30, 20, named_, 0), 0);
    const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{29, 19, 47, 37});
    ASSERT_EQ(pixels.size(), 18u * 18u);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const bool inside = x >= 1 && x <= 16 && y >= 1 && y <= 16;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(pixels[y * 18 + x], Shown(inside ? Named(x - 1, y - 1) : kBackground));
        }
    }
}

TEST_P(DrawPixelsTest, ReversedStretchMirrorsAndSqueezes) {
    // Four columns of one colour each, stretched into 100 x 50 with the corners swapped in x.
    const std::uint32_t columns[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    // Each column of the 4 x 2 graph has one colour and both rows are the same.
    const int graph = MakeGraph(4, 2, [&](int x, int) { return columns[x]; });
    ASSERT_NE(graph, -1);
    // Stretched to 100 wide, each column takes a 25-pixel band, and sampling at 12 + 25 * band
    // lands in the middle of one. The corners are swapped in x, so band 0 shows the last column.
    ASSERT_EQ(DrawGraphStretched(100, 0, 0, 50, graph, 1), 0);
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(ScreenPixel(12 + 25 * band, 25), Shown(columns[3 - band]));
    }
    // x = 100 and y = 50 are just past the exclusive right and bottom edges.
    EXPECT_EQ(ScreenPixel(100, 25), Shown(kBackground));
    EXPECT_EQ(ScreenPixel(50, 50), Shown(kBackground));
}

// The block starts at (4, 4) of the graph, so screen pixel x of the read maps to graph pixel x - 1
// + 4. The draw area must be back to its earlier edges afterwards.
TEST_P(DrawPixelsTest, PartShowsExactlyItsBlock) {
    const INTRECT area = g_drawState.drawArea;
    ASSERT_EQ(DrawGraphPart(10, 10, 4, 4, 8, 8, named_, 1, 0), 0);
    const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{9, 9, 19, 19});
    ASSERT_EQ(pixels.size(), 100u);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x <= 8 && y >= 1 && y <= 8;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(pixels[y * 10 + x], Shown(inside ? Named(x - 1 + 4, y - 1 + 4) : kBackground));
        }
    }
    EXPECT_EQ(g_drawState.drawArea.right, area.right);
    EXPECT_EQ(g_drawState.drawArea.bottom, area.bottom);
    EXPECT_EQ(g_softDrawState.clip.right, area.right);
}

TEST_P(DrawPixelsTest, MirroredAndMirroredPartFlipLeftToRight) {
    ASSERT_EQ(DrawGraphMirrored(100, 100, named_, 0), 0);
    // The last argument mirrors the part. The block's columns 4..11 are drawn at 200..207 in
    // reverse.
    ASSERT_EQ(DrawGraphPart(200, 100, 4, 4, 8, 8, named_, 0, 1), 0);
    for (int y : {0, 7, 15}) {
        for (int x : {0, 5, 15}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(ScreenPixel(100 + x, 100 + y), Shown(Named(15 - x, y)));
        }
    }
    // The mirrored block: the block's right column on the left.
    for (int x : {0, 3, 7}) {
        SCOPED_TRACE(x);
        // Row 102 is row 2 of the block, which is graph row 2 + 4, and column x shows graph column
        // 11 - x.
        EXPECT_EQ(ScreenPixel(200 + x, 102), Shown(Named(11 - x, 2 + 4)));
    }
    // Pixels 199 and 208 fall just outside the 8-pixel block.
    EXPECT_EQ(ScreenPixel(208, 102), Shown(kBackground));
    EXPECT_EQ(ScreenPixel(199, 102), Shown(kBackground));
}

// 32 pixels across 16 makes each graph pixel a 2 x 2 square, and 2x + 1 samples inside it. The
// second quad swaps the left and right corners, so column x shows graph column 15 - x. x = 333
// lies past the first quad's right edge.
TEST_P(DrawPixelsTest, QuadCornersPlaceTheGraph) {
    // Twice the size, then the same rectangle with the graph's left and right corners swapped.
    ASSERT_EQ(DrawGraphQuadF(300, 20, 332, 20, 332, 52, 300, 52, named_, 0), 0);
    ASSERT_EQ(DrawGraphQuadF(432, 20, 400, 20, 400, 52, 432, 52, named_, 0), 0);
    for (int y : {1, 6, 13}) {
        for (int x : {2, 9, 14}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(ScreenPixel(300 + 2 * x + 1, 20 + 2 * y + 1), Shown(Named(x, y)));
            EXPECT_EQ(ScreenPixel(400 + 2 * x + 1, 20 + 2 * y + 1), Shown(Named(15 - x, y)));
        }
    }
    EXPECT_EQ(ScreenPixel(333, 30), Shown(kBackground));
}

// Both boxes cover 20 x 20 pixels, 30..49 by 40..59. The framed box colours only its outermost
// ring, and the read adds a one-pixel background ring on every side.
TEST_P(DrawPixelsTest, FilledAndFramedBoxes) {
    const std::uint32_t fill = 0xC86432;
    const std::uint32_t frame = 0x11EE22;
    ASSERT_EQ(DrawRectangle(30, 40, 50, 60, MakeScreenColor(0xC8, 0x64, 0x32), 1), 0);
    ASSERT_EQ(DrawRectangle(130, 40, 150, 60, MakeScreenColor(0x11, 0xEE, 0x22), 0), 0);
    const std::vector<std::uint32_t> filled = ReadScreen(INTRECT{29, 39, 51, 61});
    const std::vector<std::uint32_t> framed = ReadScreen(INTRECT{129, 39, 151, 61});
    ASSERT_EQ(filled.size(), 22u * 22u);
    ASSERT_EQ(framed.size(), 22u * 22u);
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inside = x >= 1 && x <= 20 && y >= 1 && y <= 20;
            const bool border = inside && (x == 1 || x == 20 || y == 1 || y == 20);
            EXPECT_EQ(filled[y * 22 + x], Shown(inside ? fill : kBackground));
            EXPECT_EQ(framed[y * 22 + x], Shown(border ? frame : kBackground));
        }
    }
}

TEST_P(DrawPixelsTest, DrawsStayInsideTheDrawArea) {
    // The area covers pixels 35..39 by 25..29. The graph at (30, 20) puts graph pixel (8, 6) at
    // (38, 26). The white rectangle's right edge of 38 whitens only columns 35..37 inside the
    // area. The four pixels just outside each edge must stay background.
    ASSERT_EQ(SetClipArea(35, 25, 40, 30), 0);
    ASSERT_EQ(DrawGraphAt(30, 20, named_, 0), 0);
    ASSERT_EQ(DrawRectangle(0, 0, 38, 480, MakeScreenColor(255, 255, 255), 1), 0);
    EXPECT_EQ(ScreenPixel(35, 25), Shown(0xFFFFFFu));
    EXPECT_EQ(ScreenPixel(37, 29), Shown(0xFFFFFFu));
    EXPECT_EQ(ScreenPixel(38, 26), Shown(Named(8, 6)));
    EXPECT_EQ(ScreenPixel(34, 26), Shown(kBackground));
    EXPECT_EQ(ScreenPixel(40, 26), Shown(kBackground));
    EXPECT_EQ(ScreenPixel(36, 30), Shown(kBackground));
    EXPECT_EQ(ScreenPixel(36, 24), Shown(kBackground));
}

TEST_P(DrawPixelsTest, EraseClearsAllOrOneRectangleToTheBackground) {
    ASSERT_EQ(DrawRectangle(0, 0, 64, 64, MakeScreenColor(255, 255, 255), 1), 0);
    g_screenState.backgroundRed = 0x80;
    g_screenState.backgroundGreen = 0;
    g_screenState.backgroundBlue = 0x40;
    const INTRECT part{10, 10, 20, 20};
    // Only pixels 10..19 take the new background. (20, 19) keeps the white rectangle, and (100,
    // 100) keeps the start-up fill.
    ASSERT_EQ(EraseDrawScreen(&part), 0);
    EXPECT_EQ(ScreenPixel(10, 10), Shown(0x800040u));
    EXPECT_EQ(ScreenPixel(19, 19), Shown(0x800040u));
    EXPECT_EQ(ScreenPixel(20, 19), Shown(0xFFFFFFu));
    EXPECT_EQ(ScreenPixel(100, 100), Shown(kBackground));
    const INTRECT negative{-1, 0, 5, 5};
    // A negative left corner clears the whole screen, checked here at three points including the
    // bottom-right pixel (639, 479).
    ASSERT_EQ(EraseDrawScreen(&negative), 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 40}, std::pair{639, 479}}) {
        EXPECT_EQ(ScreenPixel(x, y), Shown(0x800040u));
    }
}

// The first white graph is multiplied by the bright colour (255, 128, 0). The bright colour is
// then set back to white, so only the blend parameter of 128 affects the second graph.
TEST_P(DrawPixelsTest, BrightColourAndBlendParameterShapeTheDraw) {
    const int white = MakeSolidGraph(8, 8, 0xFFFFFF);
    ASSERT_NE(white, -1);
    ASSERT_EQ(SetDrawBrightRgb(255, 128, 0), 0);
    ASSERT_EQ(DrawGraphAt(50, 50, white, 0), 0);
    ASSERT_EQ(SetDrawBrightRgb(255, 255, 255), 0);
    ASSERT_EQ(SetBlendingMode(BLENDING_ALPHA, 128), 0);
    ASSERT_EQ(DrawGraphAt(70, 50, white, 0), 0);
    const std::uint32_t tinted = ScreenPixel(53, 53);
    EXPECT_NEAR(static_cast<int>(tinted >> 16), 0xFF, Tolerance());
    EXPECT_NEAR(static_cast<int>(tinted >> 8 & 0xFF), 128, Tolerance());
    EXPECT_EQ(tinted & 0xFF, 0u);
    const std::uint32_t halfway = ScreenPixel(73, 53);
    // Half of white over 0x20, 0x40, 0x60.
    EXPECT_NEAR(static_cast<int>(halfway >> 16), 0x8F, Tolerance());
    EXPECT_NEAR(static_cast<int>(halfway >> 8 & 0xFF), 0x9F, Tolerance());
    EXPECT_NEAR(static_cast<int>(halfway & 0xFF), 0xAF, Tolerance());
}

// Four runs: software at 32 and 16 bits, and OpenGL at 32 bits with and without shaders. The name
// adds FixedFunction when shaders are withheld, because the two OpenGL runs would otherwise share
// the name GlDevice32.
INSTANTIATE_TEST_SUITE_P(Backends, DrawPixelsTest,
                         ::testing::Values(PixelCase{test::DrawBackend::Software, 32},
                                           PixelCase{test::DrawBackend::Software, 16},
                                           PixelCase{test::DrawBackend::GlDevice, 32},
                                           PixelCase{test::DrawBackend::GlDevice, 32, false}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             const bool software = info.param.backend == test::DrawBackend::Software;
                             return std::string(software ? "Software" : "GlDevice") +
                                    std::to_string(info.param.colorBits) +
                                    (info.param.programmableShaders ? "" : "FixedFunction");
                         });

}  // namespace
}  // namespace vorna
