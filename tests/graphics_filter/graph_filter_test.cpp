// The dispatcher on graphs, on the recording device (no programmable shaders: the software pass), the
// OpenGL device (shader passes) and the software renderer: refusals, clipping, where the result lands,
// blends reading their layer at the blend position, and the draw state around a run.
#include <gtest/gtest.h>

#include "graphics/draw/graph_read_back.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/filter/filter_info.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/graph_filter.h"
#include "graphics/filter/texel_exact.h"
#include "graphics_draw/draw_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

// Checks the graph filter dispatcher through a fixture parameterised over three draw back ends:
// each test builds graphs, runs RunGraphFilter or FilterWholeGraph, and reads single pixels back
// to compare with values worked out from Pattern. Pattern puts x * 8 in red and y * 8 in green, so
// a pixel read back shows which source pixel reached it, and Inverted gives the matching invert
// result within test::kRgb. Tests on one back end can return early where that back end shows no
// pixels or runs no self test. The last, unparameterised test drives the inversion comparison
// behind the texel-exact flag directly.
std::uint32_t Pattern(int x, int y) {
    return static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 8) << 8 | 0x40;
}

std::uint32_t Inverted(std::uint32_t rgb) {
    return ~rgb & test::kRgb;
}

class GraphFilterTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(GetParam())); }

    // Reads a one-pixel rectangle and returns its first four bytes masked to test::kRgb, so only
    // colour is compared; a failed read returns the sentinel 0xDEADBEEF instead.
    static std::uint32_t Pixel(int graph, int x, int y) {
        PIXELIMAGE image{};
        const INTRECT rect{x, y, x + 1, y + 1};
        if (ReadGraphToPixelImage(graph, &image, &rect) != 0) return 0xDEADBEEF;
        std::uint32_t value = 0;
        std::memcpy(&value, image.pixels, 4);
        FreePixelImage(&image);
        return value & test::kRgb;
    }

    int MakePattern(int width, int height) { return MakeGraph(width, height, Pattern); }
};

TEST_P(GraphFilterTest, RefusedRequestsTouchNothing) {
    const int graph = MakePattern(16, 16);
    const int other = MakePattern(4, 4);
    ASSERT_NE(graph, -1);
    struct Case {
        const char* what;
        int isBlend, source, blend, type, x1, x2, blendX;
    };
    // Each row breaks one rule of a request that would otherwise pass: other is 4 x 4, so an
    // 8-wide part cannot fit in it, and blend position 10 plus width 8 reaches 18, beyond the
    // 16-wide graph.
    const Case cases[] = {
        {"x2 at x1", 0, graph, -1, FILTER_INVERT, 5, 5, 0},
        {"invalid source", 0, 12345, -1, FILTER_INVERT, 0, 8, 0},
        {"filter type 10", 0, graph, -1, 10, 0, 8, 0},
        {"negative filter type", 0, graph, -1, -1, 0, 8, 0},
        {"blend type 17", 1, graph, graph, 17, 0, 8, 0},
        {"invalid blend graph", 1, graph, 54321, BLEND_NORMAL, 0, 8, 0},
        {"blend part beyond the blend graph", 1, graph, other, BLEND_NORMAL, 0, 8, 0},
        {"blend position beyond the blend graph", 1, graph, graph, BLEND_NORMAL, 0, 8, 10},
    };
    for (const Case& c : cases) {
        // Argument order is isBlend, source, blend graph, destination, ratio, type, the part x1,
        // y1, x2, y2, blend position x, y, then destination position x, y.
        EXPECT_EQ(RunGraphFilter(c.isBlend, c.source, c.blend, graph, 255, c.type, c.x1, 0, c.x2, 8, c.blendX,
                                 0, 0, 0),
                  -1)
            << c.what;
    }
    // Checked once after every case, so no refused request may have written to the graph.
    EXPECT_EQ(Pixel(graph, 3, 3), Pattern(3, 3));
}

TEST_P(GraphFilterTest, ParametersWithoutMeaningAreRefused) {
    const int graph = MakePattern(8, 8);
    ASSERT_NE(graph, -1);
    EXPECT_EQ(FilterWholeGraph(graph, FILTER_BRIGHT_CLIP, 3, 100, 0), -1);
    EXPECT_EQ(FilterWholeGraph(graph, FILTER_HSB, 2, 0, 0, 0), -1);
    // The four trailing channel selectors must lie in 0..7; 8 here and -1 in the next call fall
    // outside that range.
    EXPECT_EQ(RunGraphFilter(1, graph, graph, graph, 255, BLEND_RGBA_MIX, 0, 0, 8, 8, 0, 0, 0, 0, 0, 1, 8, 3),
              -1);
    EXPECT_EQ(
        RunGraphFilter(1, graph, graph, graph, 255, BLEND_RGBA_MIX, 0, 0, 8, 8, 0, 0, 0, 0, -1, 1, 2, 3), -1);
    EXPECT_EQ(Pixel(graph, 2, 5), Pattern(2, 5));
}

TEST_P(GraphFilterTest, ClippedAwayIsDoneWithoutDrawing) {
    const int graph = MakePattern(16, 16);
    ASSERT_NE(graph, -1);
    // The part -20..-4 lies wholly left of the graph: the run succeeds and writes nothing.
    EXPECT_EQ(RunGraphFilter(0, graph, -1, graph, 0, FILTER_INVERT, -20, 0, -4, 8, 0, 0, 0, 0), 0);
    // Destination x 16 is just past the right edge of the 16-wide graph, so nothing lands.
    EXPECT_EQ(RunGraphFilter(0, graph, -1, graph, 0, FILTER_INVERT, 0, 0, 8, 8, 0, 0, 16, 0), 0);
    EXPECT_EQ(Pixel(graph, 0, 0), Pattern(0, 0));
}

TEST_P(GraphFilterTest, ResultLandsAtTheDestinationPosition) {
    const int source = MakePattern(16, 16);
    const int dest = MakeSolidGraph(16, 16, 0x102030);
    ASSERT_NE(source, -1);
    ASSERT_NE(dest, -1);
    // The 4 x 2 part from (2, 3) lands at (10, 12), covering destination columns 10..13 and rows
    // 12..13.
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_INVERT, 2, 3, 6, 5, 0, 0, 10, 12), 0);
    EXPECT_EQ(Pixel(dest, 10, 12), Inverted(Pattern(2, 3)));
    // (13, 13) is offset (3, 1) into the part, so it holds source pixel (5, 4).
    EXPECT_EQ(Pixel(dest, 13, 13), Inverted(Pattern(5, 4)));
    // Column 14 and, below, row 14 lie just outside the written block and keep the solid colour.
    EXPECT_EQ(Pixel(dest, 14, 13), 0x102030u);
    EXPECT_EQ(Pixel(dest, 10, 14), 0x102030u);
    // The source graph is only read.
    EXPECT_EQ(Pixel(source, 2, 3), Pattern(2, 3));
}

TEST_P(GraphFilterTest, NegativeDestinationMovesTheSourceRectangle) {
    const int source = MakePattern(16, 16);
    const int dest = MakeSolidGraph(16, 16, 0);
    // Destination x -10 drops the first 10 source columns: source column 10 lands at 0, and the
    // 16-wide part ends at destination column 5, so column 6 stays 0.
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_INVERT, 0, 0, 16, 4, 0, 0, -10, 0), 0);
    EXPECT_EQ(Pixel(dest, 0, 0), Inverted(Pattern(10, 0)));
    EXPECT_EQ(Pixel(dest, 5, 3), Inverted(Pattern(15, 3)));
    EXPECT_EQ(Pixel(dest, 6, 0), 0u);
}

TEST_P(GraphFilterTest, WholeGraphInPlace) {
    const int graph = MakePattern(24, 10);
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_INVERT), 0);
    for (int y : {0, 9}) {
        for (int x : {0, 23}) EXPECT_EQ(Pixel(graph, x, y), Inverted(Pattern(x, y))) << x << "," << y;
    }
}

TEST_P(GraphFilterTest, WholeGraphOfSeveralTiles) {
    // With tiles of at most 16 pixels the 40 x 24 graph spans several tiles; the checked
    // coordinates sit on both sides of the 15/16 boundaries.
    settings_.maxTileSize = 16;
    const int graph = MakePattern(40, 24);
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_INVERT), 0);
    for (int y : {0, 15, 16, 23}) {
        for (int x : {0, 15, 16, 39}) EXPECT_EQ(Pixel(graph, x, y), Inverted(Pattern(x, y))) << x << "," << y;
    }
}

// What was drawn into a graph just before is what the filter reads (the recording device draws no
// pixels, so only the back ends that rasterise show it).
TEST_P(GraphFilterTest, FiltersWhatWasJustDrawnIntoTheGraph) {
    if (GetParam() == test::DrawBackend::FakeDevice) return;
    const int graph = MakeGraph(16, 16, Pattern, 1);
    ASSERT_NE(graph, -1);
    ASSERT_EQ(SelectDrawScreen(graph), 0);
    ASSERT_EQ(DrawFilledBox(0, 0, 8, 8, MakeScreenColor(0x10, 0x20, 0x30)), 0);
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_INVERT), 0);
    // The box covers 0..8, so (3, 3) is the box colour 0x102030 inverted; (12, 12) is outside it
    // and shows the pattern inverted.
    EXPECT_EQ(Pixel(graph, 3, 3), 0xEFDFCFu);
    EXPECT_EQ(Pixel(graph, 12, 12), Inverted(Pattern(12, 12)));
}

// Scale 0 takes the factor 2; scale 3 clips with the factor 4 that it draws with, so the last column of
// room is written.
TEST_P(GraphFilterTest, DownScaleClipsWithTheFactorItDrawsWith) {
    const int source = MakeSolidGraph(16, 8, 0x808080);
    const int dest = MakeSolidGraph(8, 8, 0);
    // Scale 3 uses factor 4: the 16 x 8 source becomes 4 x 2 at (4, 0), so columns 4..7 of rows
    // 0..1 are written and row 2 and column 3 are not.
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_DOWN_SCALE, 0, 0, 16, 8, 0, 0, 4, 0, 3), 0);
    EXPECT_EQ(Pixel(dest, 7, 1), 0x808080u);
    EXPECT_EQ(Pixel(dest, 7, 2), 0u);
    EXPECT_EQ(Pixel(dest, 3, 0), 0u);
    // Scale 0 uses factor 2: the 4 x 4 part becomes 2 x 2 at (0, 4), writing columns 0..1 of rows
    // 4..5.
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_DOWN_SCALE, 0, 0, 4, 4, 0, 0, 0, 4, 0), 0);
    EXPECT_EQ(Pixel(dest, 1, 5), 0x808080u);
    EXPECT_EQ(Pixel(dest, 2, 5), 0u);
}

TEST_P(GraphFilterTest, BlendReadsTheLayerAtTheBlendPosition) {
    const int base = MakeSolidGraph(8, 8, 0x000000);
    const int layer = MakePattern(16, 16);
    // Base pixel (x, y) is blended with layer pixel (x + 9, y + 5); only the 4 x 4 part from (0,
    // 0) is written.
    ASSERT_EQ(RunGraphFilter(1, base, layer, base, 255, BLEND_ADD, 0, 0, 4, 4, 9, 5, 0, 0), 0);
    // Add over black at ratio 255: b x 65280 >> 16 per channel.
    const auto scaled = [](std::uint32_t rgb) {
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) out |= (((rgb >> shift & 0xFF) * 65280) >> 16) << shift;
        return out;
    };
    EXPECT_EQ(Pixel(base, 0, 0), scaled(Pattern(9, 5)));
    // Base (3, 3) reads layer (12, 8); (4, 4) lies outside the part and stays black.
    EXPECT_EQ(Pixel(base, 3, 3), scaled(Pattern(12, 8)));
    EXPECT_EQ(Pixel(base, 4, 4), 0u);
}

TEST_P(GraphFilterTest, GradientMapReadsItsMapGraph) {
    const int graph = MakeSolidGraph(4, 4, 0x646464);
    const int map =
        MakeGraph(4, 1, [](int x, int) { return static_cast<std::uint32_t>(0x112233 * (x + 1)); });
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_GRADIENT_MAP, map, 0), 0);
    // Grey 100 is luma level 99: map pixel 1.
    EXPECT_EQ(Pixel(graph, 2, 2), 0x224466u);
    // A map handle that names no graph refuses the run.
    EXPECT_EQ(FilterWholeGraph(graph, FILTER_GRADIENT_MAP, 999, 0), -1);
}

// The public forms hand their parameters on untouched.
TEST_P(GraphFilterTest, PublicCalls) {
    const int graph = MakeSolidGraph(8, 8, 0x808080);
    const int dest = MakeSolidGraph(8, 8, 0);
    // The global-namespace forms; threshold 129 puts grey 128 below it, so the first colour (10,
    // 20, 30) fills the 4 x 4 block at (2, 2), and (1, 1) stays 0.
    ASSERT_EQ(::RunGraphFilter(0, graph, -1, dest, 0, GRAPHFILTER_TWO_COLOR, 0, 0, 4, 4, 0, 0, 2, 2, 129,
                               MakeScreenColor(10, 20, 30), 255, MakeScreenColor(200, 100, 50), 255),
              0);
    EXPECT_EQ(Pixel(dest, 2, 2), 0x0A141Eu);
    EXPECT_EQ(Pixel(dest, 1, 1), 0u);
    // With threshold 100 grey 128 is above it, so the whole graph takes the second colour (200,
    // 100, 50).
    ASSERT_EQ(::FilterWholeGraph(graph, GRAPHFILTER_TWO_COLOR, 100, MakeScreenColor(10, 20, 30), 255,
                                 MakeScreenColor(200, 100, 50), 255),
              0);
    EXPECT_EQ(Pixel(graph, 7, 7), 0xC86432u);
}

// Every field is set away from a plain state before the run; each must read back unchanged
// afterwards.
TEST_P(GraphFilterTest, DrawStateComesBack) {
    const int graph = MakePattern(8, 8);
    SetBlendingMode(BLENDING_ALPHA, 77);
    SetSamplingMode(0);
    g_drawState.userAlphaFunc = 5;
    g_drawState.userAlphaRef = 99;
    g_drawState.fog.enable = 1;
    g_drawState.z3D.enable = 1;
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_MONO, 0, 0), 0);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_ALPHA);
    EXPECT_EQ(g_drawState.blendParam, 77);
    EXPECT_EQ(g_drawState.samplingMode, 0);
    EXPECT_EQ(g_drawState.userAlphaFunc, 5);
    EXPECT_EQ(g_drawState.userAlphaRef, 99);
    EXPECT_EQ(g_drawState.fog.enable, 1);
    EXPECT_EQ(g_drawState.z3D.enable, 1);
}

// The start-up decides the flag only where the filters run as shader passes; the self test itself
// inverts a drawable graph in place, keeps the flag when the pixels came back exact and leaves no graph.
TEST_P(GraphFilterTest, SelfTestSetsTheTexelExactFlag) {
    // The flag is decided only where the filters run as shader passes; on the software renderer it
    // stays 0.
    EXPECT_EQ(GetTexelExactFlag(), GetParam() != test::DrawBackend::Software ? FilterShadersAvailable() : 0);
    if (GetParam() == test::DrawBackend::Software) return;
    // The live graph count is taken before the self test so the test can show that the self test
    // leaves no graph behind.
    const int live = g_screenState.graphTable.liveCount;
    ASSERT_EQ(RunFilterSelfTest(), 0);
    EXPECT_EQ(GetTexelExactFlag(), 1);
    EXPECT_EQ(g_screenState.graphTable.liveCount, live);
}

// The third lambda names each instantiation after its back end.
INSTANTIATE_TEST_SUITE_P(Backends, GraphFilterTest,
                         ::testing::Values(test::DrawBackend::FakeDevice, test::DrawBackend::GlDevice,
                                           test::DrawBackend::Software),
                         [](const auto& info) {
                             switch (info.param) {
                                 case test::DrawBackend::FakeDevice:
                                     return "FakeDevice";
                                 case test::DrawBackend::GlDevice:
                                     return "GlDevice";
                                 default:
                                     return "Software";
                             }
                         });

TEST(FilterSelfTest, InversionWithinTheSlack) {
    struct Case {
        int delta;  // added to every read channel of pixel 2
        int exact;
    };
    // Read channels are 254 - written + delta on pixel 2, against an exact inverse of 255 -
    // written: deltas 0, 1 and 2 are off by -1, 0 and +1 and pass, while 3 (+2) and -1 (-2) fail.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}};
    for (const Case& c : cases) {
        PIXELIMAGE written{};
        PIXELIMAGE read{};
        ASSERT_EQ(CreatePixelImageARGB8(8, 8, &written), 0);
        ASSERT_EQ(CreatePixelImageARGB8(8, 8, &read), 0);
        for (int i = 0; i < 4; ++i) {
            // Only the four diagonal pixels (i, i) are filled; pixel 2 has written channels 90, 91
            // and 92.
            auto* in = static_cast<std::uint8_t*>(written.pixels) + i * written.pitch + i * 4;
            auto* out = static_cast<std::uint8_t*>(read.pixels) + i * read.pitch + i * 4;
            for (int ch = 0; ch < 3; ++ch) {
                in[ch] = static_cast<std::uint8_t>(30 * (i + 1) + ch);
                out[ch] = static_cast<std::uint8_t>(254 - in[ch] + (i == 2 ? c.delta : 0));
            }
        }
        EXPECT_EQ(IsInvertedExactly(written, read), c.exact) << c.delta;
        FreePixelImage(&written);
        FreePixelImage(&read);
    }
}

}  // namespace
}  // namespace vorna
