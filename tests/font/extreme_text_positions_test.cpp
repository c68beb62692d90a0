// Text placed at the ends of the int range and near them, and pens pushed there by the spacing: nothing
// overflows (the sanitizer build aborts on any signed wrap), text far off the screen draws nothing and
// returns 0, and a measured width beyond the int range stops at its end. Plain, smooth-edged and vertical
// text, in the software renderer and on the OpenGL device.
#include <algorithm>
#include <climits>
#include <vector>

#include "font_test_support.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

namespace vorna {
namespace {

// Black fill that any drawn pixel would stand out from.
constexpr std::uint32_t kBackground = 0x000000;
// Both int ends, points 1 and 40 inside them, and plus and minus 2 to the 24th, each far off a 640
// x 480 screen.
constexpr int kIntValues[] = {INT_MIN, INT_MIN + 1,  INT_MIN + 40, -(1 << 24),
                              1 << 24, INT_MAX - 40, INT_MAX - 1,  INT_MAX};

struct FontCase {
    const char* name;
    int kind;
    int vertical;
};

const FontCase kFonts[] = {
    {"plain", FONTKIND_PLAIN, 0},
    {"smooth edged", FONTKIND_SMOOTH_EDGED, 0},
    {"plain vertical", FONTKIND_PLAIN, 1},
    {"smooth edged vertical", FONTKIND_SMOOTH_EDGED, 1},
};

// Runs every test once for each backend named in the instantiation below.
class ExtremeTextPositionsTest : public test::FontTest,
                                 public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithFonts(GetParam()));
        FillScreen(kBackground);
    }

    static bool ScreenIsBackground() {
        const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 640, 480});
        // An empty read returns false, so a failed read cannot pass as a blank screen.
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                              [](std::uint32_t pixel) { return pixel == kBackground; });
    }

    static std::uint32_t White() { return MakeScreenColor(255, 255, 255); }
};

TEST_P(ExtremeTextPositionsTest, TextAtTheEndsOfTheRangeDrawsNothingAndReturnsZero) {
    for (const FontCase& f : kFonts) {
        // Edge size 2 is passed for every case, so the plain fonts are created edged as well.
        const int font = ::CreateFontToHandle(nullptr, 16, -1, f.kind, -1, 2, 0, -1);
        ASSERT_GE(font, 0) << f.name;
        for (int v : kIntValues) {
            SCOPED_TRACE(::testing::Message() << f.name << " at " << v);
            // Each value is tried as x alone, as y alone and as both, for horizontal and vertical
            // text.
            EXPECT_EQ(DrawTextWithFont(v, 0, "AB", White(), font, White(), f.vertical), 0);
            EXPECT_EQ(DrawTextWithFont(0, v, "AB", White(), font, White(), f.vertical), 0);
            EXPECT_EQ(DrawTextWithFont(v, v, "AB", White(), font, White(), f.vertical), 0);
        }
        // Checked once after all positions, so a pixel drawn by any of the calls fails it.
        EXPECT_TRUE(ScreenIsBackground()) << f.name;
        ::DeleteFontToHandle(font);
    }
    for (int v : kIntValues) {
        SCOPED_TRACE(v);
        // The default font's plain and formatted draws take the same positions; the formatted text
        // is the value itself.
        EXPECT_EQ(DrawTextAt(v, v, "AB", White(), 0), 0);
        EXPECT_EQ(DrawFormattedTextAt(v, 0, White(), "%d", v), 0);
        EXPECT_EQ(DrawFormattedTextAt(0, v, White(), "%d", v), 0);
    }
    EXPECT_TRUE(ScreenIsBackground());
}

TEST_P(ExtremeTextPositionsTest, SpacingAtTheEndsOfTheRangePushesThePenNoFurther) {
    for (const FontCase& f : kFonts) {
        const int font = ::CreateFontToHandle(nullptr, 16, -1, f.kind, -1, 2, 0, -1);
        ASSERT_GE(font, 0) << f.name;
        for (int spacing : {INT_MAX, INT_MIN}) {
            SCOPED_TRACE(::testing::Message() << f.name << " spacing " << spacing);
            ASSERT_EQ(::SetFontSpacing(spacing, font), 0);
            // With that spacing the width passes the end of the int range and stops at it, which
            // equals the spacing.
            EXPECT_EQ(MeasureTextWidth("ABC", -1, font, f.vertical), spacing);
            // Pens start 40 inside either end, and the spacing then pushes them past the range.
            EXPECT_EQ(DrawTextWithFont(INT_MAX - 40, 0, "ABC", White(), font, White(), f.vertical), 0);
            EXPECT_EQ(DrawTextWithFont(INT_MIN + 40, 0, "ABC", White(), font, White(), f.vertical), 0);
        }
        ::DeleteFontToHandle(font);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExtremeTextPositionsTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             // Readable suffixes for each instantiated test name.
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
