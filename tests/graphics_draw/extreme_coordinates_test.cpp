// Every public draw taking positions, fed the ends of the int range, values near them and floats that
// no int holds: nothing overflows (the sanitizer build aborts on any signed wrap), a draw far off the
// screen draws nothing and returns what any off-screen draw returns, a rectangle spanning the whole
// int range still covers the screen, and NaN or an infinity is refused with -1. In the software
// renderer and on the OpenGL device.
#include "draw_test_support.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "vorna.h"

namespace vorna {
namespace {

constexpr std::uint32_t kBackground = 0x204060;
constexpr std::uint32_t kGraphColor = 0x30C090;
// The graph is 8 x 8. kIntValues keeps this distance from the ends of the int range.
constexpr int kGraphSize = 8;
// Far enough from any screen that a graph, a box or a stretch placed there shows nothing.
constexpr int kFar = 1 << 24;

// The ends of the range, one step in, and kGraphSize in, so that a position plus the graph size
// reaches the end exactly (INT_MAX - 8 + 8 == INT_MAX). Plus ±kFar.
const int kIntValues[] = {INT_MIN, INT_MIN + 1,          INT_MIN + kGraphSize, -kFar,
                          kFar,    INT_MAX - kGraphSize, INT_MAX - 1,          INT_MAX};

const float kFiniteFloats[] = {-FLT_MAX,    -1e30f,        -2147483904.0f, -2147483648.0f, -16777216.0f,
                               16777216.0f, 2147483520.0f, 2147483648.0f,  1e30f,          FLT_MAX};

const float kNonFiniteFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()};

// A name for the trace and a draw that puts the value v into one group of arguments. Captureless
// lambdas convert to these function pointers.
struct IntCase {
    const char* name;
    int (*draw)(int v, int graph);
};

struct FloatCase {
    const char* name;
    int (*draw)(float f, int graph);
};

// Each case feeds v into a different argument or corner. The rectangle, erase, flip and clip cases
// ignore the graph handle.
const IntCase kIntCases[] = {
    {"DrawGraphAt x", [](int v, int g) { return DrawGraphAt(v, 0, g, 1); }},
    {"DrawGraphAt y", [](int v, int g) { return DrawGraphAt(0, v, g, 1); }},
    {"DrawGraphAt x y", [](int v, int g) { return DrawGraphAt(v, v, g, 0); }},
    {"DrawGraphStretched left", [](int v, int g) { return DrawGraphStretched(v, 0, 8, 8, g, 1); }},
    {"DrawGraphStretched top", [](int v, int g) { return DrawGraphStretched(0, v, 8, 8, g, 1); }},
    {"DrawGraphStretched far corner", [](int v, int g) { return DrawGraphStretched(0, 0, v, v, g, 0); }},
    {"DrawGraphMirrored x", [](int v, int g) { return DrawGraphMirrored(v, 0, g, 1); }},
    {"DrawGraphMirrored y", [](int v, int g) { return DrawGraphMirrored(0, v, g, 1); }},
    {"DrawGraphPart destination", [](int v, int g) { return DrawGraphPart(v, v, 0, 0, 4, 4, g, 1, 0); }},
    {"DrawGraphPart source", [](int v, int g) { return DrawGraphPart(0, 0, v, v, 4, 4, g, 1, 0); }},
    {"DrawGraphPart mirrored source", [](int v, int g) { return DrawGraphPart(4, 4, v, v, 4, 4, g, 1, 1); }},
    {"DrawGraphPart widest",
     [](int v, int g) { return DrawGraphPart(v, v, 0, 0, INT_MAX, INT_MAX, g, 1, 1); }},
    {"DrawRectangle filled corner", [](int v, int) { return DrawRectangle(v, v, 8, 8, 0xFFFFFFFF, 1); }},
    {"DrawRectangle filled far", [](int v, int) { return DrawRectangle(0, 0, v, v, 0xFFFFFFFF, 1); }},
    {"DrawRectangle frame corner", [](int v, int) { return DrawRectangle(v, v, 8, 8, 0xFFFFFFFF, 0); }},
    {"DrawRectangle frame far", [](int v, int) { return DrawRectangle(0, 0, v, v, 0xFFFFFFFF, 0); }},
    {"DrawRectangle frame flat", [](int v, int) { return DrawRectangle(v, v, v, v, 0xFFFFFFFF, 0); }},
    {"EraseDrawScreen",
     [](int v, int) {
         // The array is read as left, top, right, bottom, so v moves the far corner.
         const int rect[4] = {0, 0, v, v};
         return ::EraseDrawScreen(rect);
     }},
    {"FlipScreenRect far corner",
     [](int v, int) {
         const int rect[4] = {0, 0, v, v};
         return FlipScreenRect(rect);
     }},
    {"FlipScreenRect near corner",
     [](int v, int) {
         const int rect[4] = {v, v, 8, 8};
         return FlipScreenRect(rect);
     }},
    {"SetClipArea",
     [](int v, int) {
         // v / 2 is negated rather than v, because -INT_MIN overflows. -(INT_MIN / 2) is
         // 1073741824. The clip is restored to the full screen right away so later cases in the
         // loop are not clipped.
         const int result = SetClipArea(v, v, -(v / 2), v / 2);
         SetClipArea(0, 0, 640, 480);
         return result;
     }},
};

// Float draws taking positions, with f in a corner, a side or a stretch edge.
const FloatCase kFloatCases[] = {
    {"DrawGraphStretchedF left", [](float f, int g) { return DrawGraphStretchedF(f, 0, 8, 8, g, 1); }},
    {"DrawGraphStretchedF far corner", [](float f, int g) { return DrawGraphStretchedF(0, 0, f, f, g, 0); }},
    {"DrawGraphPartStretchedF",
     [](float f, int g) { return DrawGraphPartStretchedF(f, 0, 8, f, 0, 0, 4, 4, g, 1); }},
    {"DrawGraphQuadF one corner",
     [](float f, int g) { return DrawGraphQuadF(f, 0, 8, 0, 8, 8, 0, 8, g, 1); }},
    {"DrawGraphQuadF far side", [](float f, int g) { return DrawGraphQuadF(0, 0, f, 0, f, 8, 0, 8, g, 1); }},
};

class ExtremeCoordinatesTest : public test::DrawTest,
                               public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    // Every test starts on its back end with a known background and one solid 8 x 8 graph.
    void SetUp() override {
        ASSERT_TRUE(Start(GetParam()));
        FillScreen(kBackground);
        graph_ = MakeSolidGraph(kGraphSize, kGraphSize, kGraphColor);
        ASSERT_NE(graph_, -1);
    }

    // Reads the whole 640 x 480 screen. A failed read counts as false, not as a match.
    static bool ScreenIsAll(std::uint32_t color) {
        const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 640, 480});
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                              [color](std::uint32_t pixel) { return pixel == color; });
    }

    int graph_ = -1;
};

// Only return values and the absence of overflow are checked here. Cases such as DrawRectangle(0,
// 0, INT_MAX, INT_MAX) do draw on screen, so the screen is not compared.
TEST_P(ExtremeCoordinatesTest, IntPositionsAtTheEndsOfTheRangeDrawOrReturnZero) {
    for (const IntCase& c : kIntCases) {
        for (int v : kIntValues) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << v);
            EXPECT_EQ(c.draw(v, graph_), 0);
        }
    }
}

TEST_P(ExtremeCoordinatesTest, FloatPositionsNoIntHoldsDrawOrReturnZero) {
    for (const FloatCase& c : kFloatCases) {
        for (float f : kFiniteFloats) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << f);
            EXPECT_EQ(c.draw(f, graph_), 0);
        }
    }
}

// Every non-finite draw is refused, so the screen must still hold only the background afterwards.
TEST_P(ExtremeCoordinatesTest, NotANumberAndInfinitiesAreRefused) {
    for (const FloatCase& c : kFloatCases) {
        for (float f : kNonFiniteFloats) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << f);
            EXPECT_EQ(c.draw(f, graph_), -1);
        }
    }
    EXPECT_TRUE(ScreenIsAll(kBackground));
}

TEST_P(ExtremeCoordinatesTest, FarOffScreenDrawsNothing) {
    for (int v : {INT_MIN, -kFar, kFar, INT_MAX}) {
        SCOPED_TRACE(v);
        // half..v keeps each shape wholly off screen. For example, kFar gives the span
        // 8388608..16777216 and INT_MIN gives -1073741824..INT_MIN, with no pixel near the screen.
        const int half = v / 2;
        EXPECT_EQ(DrawGraphAt(v, 0, graph_, 0), 0);
        EXPECT_EQ(DrawGraphAt(0, v, graph_, 0), 0);
        EXPECT_EQ(DrawGraphMirrored(v, v, graph_, 0), 0);
        EXPECT_EQ(DrawGraphStretched(half, half, v, v, graph_, 0), 0);
        EXPECT_EQ(DrawGraphPart(v, v, 0, 0, kGraphSize, kGraphSize, graph_, 0, 0), 0);
        EXPECT_EQ(DrawRectangle(half, half, v, v, 0xFFFFFFFF, 1), 0);
        EXPECT_EQ(DrawRectangle(half, half, v, v, 0xFFFFFFFF, 0), 0);
        // INT_MAX rounds to 2147483648.0f here. INT_MIN converts exactly.
        const float f = static_cast<float>(v);
        EXPECT_EQ(DrawGraphStretchedF(f / 2, f / 2, f, f, graph_, 0), 0);
        EXPECT_EQ(DrawGraphQuadF(f, f, f / 2, f, f / 2, f / 2, f, f / 2, graph_, 0), 0);
        EXPECT_TRUE(ScreenIsAll(kBackground));
    }
    // f / 2 keeps every value finite. ±FLT_MAX * 2 would become infinite and take the refusal
    // path, which returns -1.
    for (float f : {-FLT_MAX, FLT_MAX}) {
        EXPECT_EQ(DrawGraphStretchedF(f / 2, f / 2, f, f, graph_, 0), 0);
        EXPECT_EQ(DrawGraphQuadF(f, f, f / 2, f, f / 2, f / 2, f, f / 2, graph_, 0), 0);
    }
    EXPECT_TRUE(ScreenIsAll(kBackground));
}

TEST_P(ExtremeCoordinatesTest, RectangleSpanningTheRangeCoversTheScreen) {
    // The width, INT_MAX - INT_MIN, does not fit an int, yet the screen must be fully covered. The
    // colour uses kGraphColor's channels, so one check serves both draws.
    ASSERT_EQ(DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, MakeScreenColor(0x30, 0xC0, 0x90), 1), 0);
    EXPECT_TRUE(ScreenIsAll(kGraphColor));
    // Refilled first; otherwise the rectangle's colour, already everywhere, would let the
    // stretched graph pass without drawing.
    FillScreen(kBackground);
    ASSERT_EQ(DrawGraphStretched(INT_MIN, INT_MIN, INT_MAX, INT_MAX, graph_, 0), 0);
    EXPECT_TRUE(ScreenIsAll(kGraphColor));
}

// Only the software renderer and the GL device. The generator gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(Backends, ExtremeCoordinatesTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
