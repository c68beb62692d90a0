// Text drawn in the software renderer on 16- and 32-bit screens and on the OpenGL device: where each
// glyph's pixels land for the four kinds, measuring, clipping, vertical text and the scratch path.
#include "font/text_draw.h"

#include "font/glyph_cache.h"
#include "font/text_run.h"
#include "font_test_support.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace vorna {
namespace {

constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kText = 0xFFFFFF;
constexpr std::uint32_t kEdge = 0xFF0000;

struct ScreenCase {
    test::DrawBackend backend;
    int colorBits;
};

class TextDrawTest : public test::FontTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithFonts(GetParam().backend, GetParam().colorBits));
        FillScreen(kBackground);
    }

    std::uint32_t Screen(std::uint32_t rgb) const {
        return MakeScreenColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                               static_cast<int>(rgb & 0xFF));
    }
};

TEST_P(TextDrawTest, DefaultFontDrawsThePlainGlyphWhereItsBoxLies) {
    ASSERT_EQ(DrawTextAt(10, 20, "A", Screen(kText), 0), 0);
    const FONTRECORD* font = GetFontRecord(GetCurrentDefaultFont());
    ASSERT_NE(font, nullptr);
    const test::FixtureGlyph glyph = test::ReadFixtureGlyph(*font, 'A', false);
    ASSERT_GT(glyph.width, 0);
    const int originX = 10 + glyph.left;
    const int originY = 20 - font->leadingOffset / 2 + glyph.top;
    const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 64, 64});
    int lit = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool set = glyph.At(x - originX, y - originY) != 0;
            lit += set ? 1 : 0;
            ASSERT_EQ(pixels[y * 64 + x], set ? kText : kBackground) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 10);
}

// What a pixel must show for a kind drawn over black: the glyph's colour, the edge's around it (the four
// neighbours for edge size 1), and for the anti-aliased kinds the coverage as a share of the colour.
struct KindCase {
    int kind;
    const char* name;
};

std::uint32_t ScaleRgb(std::uint32_t rgb, int share) {
    const auto channel = [&](int shift) {
        return ((rgb >> shift & 0xFF) * static_cast<std::uint32_t>(share) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

int StrongestNeighbour(const test::FixtureGlyph& glyph, int gx, int gy) {
    int strongest = 0;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        strongest = std::max<int>(strongest, glyph.At(gx + dx, gy + dy));
    }
    return strongest;
}

// Glyph coverage g and edge coverage e (0..15) mixed: the edge colour moves toward the text colour by the
// glyph's share of the pixel's alpha.
std::uint32_t MixSmoothEdged(int g, int e) {
    if (g == 15) return kText;
    if (g == 0) return ScaleRgb(kEdge, 16 * e);
    const int alpha = (15 - g) * e + 16 * g;
    const int weight = g * 4096 / alpha;
    std::uint32_t mixed = 0;
    for (int shift : {16, 8, 0}) {
        const int t = static_cast<int>(kText >> shift & 0xFF);
        const int edge = static_cast<int>(kEdge >> shift & 0xFF);
        mixed |= static_cast<std::uint32_t>(edge + ((weight * (t - edge)) >> 8)) << shift;
    }
    return ScaleRgb(mixed, alpha);
}

std::uint32_t ExpectedKindPixel(int kind, const test::FixtureGlyph& glyph, int gx, int gy) {
    const int level = glyph.At(gx, gy);
    const int neighbour = (kind & kFontKindEdgeBit) != 0 ? StrongestNeighbour(glyph, gx, gy) : 0;
    switch (kind) {
        case FONTKIND_PLAIN:
            return level != 0 ? kText : kBackground;
        case FONTKIND_EDGED:
            return level != 0 ? kText : (neighbour != 0 ? kEdge : kBackground);
        case FONTKIND_SMOOTH:
            return level != 0 ? ScaleRgb(kText, 16 * (level - 1)) : kBackground;
        default:
            return MixSmoothEdged(level != 0 ? level - 1 : 0, neighbour != 0 ? neighbour - 1 : 0);
    }
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0}) {
        worst = std::max(worst,
                         std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    }
    return worst;
}

TEST_P(TextDrawTest, EachKindDrawsGlyphAndEdgeWhereTheOutlineLies) {
    const KindCase kinds[] = {{FONTKIND_PLAIN, "plain"},
                              {FONTKIND_EDGED, "edged"},
                              {FONTKIND_SMOOTH, "anti-aliased"},
                              {FONTKIND_SMOOTH_EDGED, "anti-aliased edged"}};
    for (const KindCase& kindCase : kinds) {
        SCOPED_TRACE(kindCase.name);
        FillScreen(kBackground);
        const int font = ::CreateFontToHandle("ＭＳ ゴシック", 24, 4, kindCase.kind, -1, 1, 0, -1);
        ASSERT_GE(font, 0);
        ASSERT_EQ(::DrawTextWithFont(10, 20, "R", Screen(kText), font, Screen(kEdge), 0), 0);
        const FONTRECORD* record = GetFontRecord(font);
        const bool smooth = IsSmoothKind(record->kind);
        const test::FixtureGlyph glyph = test::ReadFixtureGlyph(*record, 'R', smooth);
        const int margin = EdgeMargin(*record);
        const int originX = 10 + glyph.left + margin;
        const int originY = 20 - record->leadingOffset / 2 + glyph.top + margin;
        // Anti-aliased pixels are blended within two coverage levels; on the device the edge's coverage
        // is gathered from every glyph pixel around it rather than the strongest one, within four levels.
        // A 16-bit screen adds its channel step.
        const bool deviceEdge =
            GetParam().backend == test::DrawBackend::GlDevice && record->kind == FONTKIND_SMOOTH_EDGED;
        const int tolerance = (smooth ? (deviceEdge ? 64 : 34) : 0) + (GetParam().colorBits == 16 ? 8 : 0);
        const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 64, 64});
        int misses = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t expected =
                    ExpectedKindPixel(record->kind, glyph, x - originX, y - originY);
                if (ChannelDistance(pixels[y * 64 + x], expected) > tolerance) ++misses;
            }
        }
        EXPECT_EQ(misses, 0);
        DeleteFontToHandle(font);
    }
}

TEST_P(TextDrawTest, MeasuringAddsTheSpacingToEveryAdvance) {
    const int font = ::CreateFontToHandle(nullptr, 16, -1, -1, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    const FONTRECORD* record = GetFontRecord(font);
    const int a = test::ReadFixtureGlyph(*record, 'A', false).advance;
    const int b = test::ReadFixtureGlyph(*record, 'B', false).advance;
    EXPECT_EQ(MeasureTextWidth("AB", -1, font, 0), a + b);
    ASSERT_EQ(::SetFontSpacing(2, font), 0);
    EXPECT_EQ(MeasureTextWidth("AB", -1, font, 0), a + b + 4);
    EXPECT_EQ(MeasureTextWidth("AB", 1, font, 0), a + 2);
    EXPECT_EQ(MeasureTextWidth("", -1, font, 0), 0);
    EXPECT_EQ(MeasureTextWidth("AB", -1, font + 1, 0), -1);
}

// A lone lead byte at the end counts as one character; nothing past the text is read.
TEST_P(TextDrawTest, LeadByteAtTheEndStandsAlone) {
    const int font = GetCurrentDefaultFont();
    const int a = MeasureTextWidth("A", -1, font, 0);
    EXPECT_GE(MeasureTextWidth("A\x82", -1, font, 0), a);
    EXPECT_EQ(MeasureTextWidth("Aク", 2, font, 0), MeasureTextWidth("A\x83", -1, font, 0));
    int bytes = 0;
    EXPECT_EQ(ReadCharCode("\x83", 1, CHARCODE_SJIS, &bytes), 0x83);
    EXPECT_EQ(bytes, 1);
    EXPECT_EQ(ReadCharCode("ク", 2, CHARCODE_SJIS, &bytes), 0x4E83);
    EXPECT_EQ(bytes, 2);
}

TEST_P(TextDrawTest, ClippedGlyphsStillAdvanceThePen) {
    const int font = GetCurrentDefaultFont();
    const int full = MeasureTextWidth("AAAA", -1, font, 0);
    SetClipArea(0, 0, 14, 480);
    ASSERT_EQ(DrawTextWithFont(10, 20, "AAAA", Screen(kText), font, 0, 0), 0);
    SetClipArea(0, 0, 640, 480);
    for (std::uint32_t pixel : ReadScreen(INTRECT{14, 0, 80, 64})) ASSERT_EQ(pixel, kBackground);
    int lit = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 14, 64})) lit += pixel != kBackground ? 1 : 0;
    EXPECT_GT(lit, 0);
    if (GetParam().backend == test::DrawBackend::Software) {
        MEMIMG* target = &g_softScreens.screen;
        const INTRECT clip{0, 0, 14, 480};
        const TEXTRUN run{kTextRunDraw, 10, 20, "AAAA", Screen(kText), 0, target, &clip, font, -1, 0};
        EXPECT_EQ(RenderTextRun(run, nullptr), full);
    }
}

// Vertical text turns each glyph a quarter clockwise: glyph row r lands in the box's column from the
// right, glyph column c in its row c.
TEST_P(TextDrawTest, VerticalTextTurnsGlyphsAQuarterClockwise) {
    const int font = GetCurrentDefaultFont();
    ASSERT_EQ(DrawTextWithFont(20, 10, "L", Screen(kText), font, 0, 1), 0);
    const FONTRECORD* record = GetFontRecord(font);
    const test::FixtureGlyph glyph = test::ReadFixtureGlyph(*record, 'L', false);
    const int right = 20 - record->leadingOffset / 2 + record->charHeight - glyph.top;
    const int top = 10 + glyph.left;
    const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 64, 64});
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool set = glyph.At(y - top, right - 1 - x) != 0;
            ASSERT_EQ(pixels[y * 64 + x], set ? kText : kBackground) << x << "," << y;
        }
    }
    EXPECT_EQ(MeasureTextWidth("LL", -1, font, 1), 2 * glyph.advance);
}

TEST_P(TextDrawTest, JapaneseTextDrawsGlyphsNotBoxes) {
    const int font = GetCurrentDefaultFont();
    ASSERT_EQ(DrawTextAt(0, 0, "クリアタイム", Screen(kText), 0), 0);
    ASSERT_EQ(DrawTextAt(0, 30, "スコア", Screen(kText), 0), 0);
    ASSERT_EQ(DrawTextAt(0, 60, "評価", Screen(kText), 0), 0);
    const FONTRECORD* record = GetFontRecord(font);
    std::set<std::string> shapes;
    for (const char* character : {"ク", "リ", "ア", "タ", "イ", "ム", "ス", "コ", "評", "価"}) {
        int bytes = 0;
        const std::uint16_t code = ReadCharCode(character, 2, CHARCODE_SJIS, &bytes);
        const GLYPHCODEENTRY& entry = record->codes[code];
        ASSERT_EQ(entry.cached, 1) << character;
        EXPECT_GT(entry.slot->boxWidth, 0);
        const test::FixtureGlyph glyph =
            test::ReadFixtureGlyph(*record, static_cast<std::uint32_t>(code & 0xFF) << 8 | code >> 8, false);
        shapes.emplace(glyph.levels.begin(), glyph.levels.end());
    }
    EXPECT_EQ(shapes.size(), 10u);
    int lit = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 120, 80})) lit += pixel != kBackground ? 1 : 0;
    EXPECT_GT(lit, 200);
}

// Under the device there are no software images: a font kept in memory draws nothing there.
TEST_P(TextDrawTest, MemoryCacheFontDrawsOnlyWhereSoftwareImagesExist) {
    const FONTCACHESETTINGS memoryOnly{1, 0};
    const int font = CreateFontToHandle(&memoryOnly, FONTDESIGN{nullptr, 16, -1, -1, -1, -1, 0}, -1, 0);
    ASSERT_GE(font, 0);
    EXPECT_EQ(GetFontRecord(font)->textureCache, 0);
    ASSERT_EQ(DrawTextWithFont(10, 20, "Ab", Screen(kText), font, 0, 0), 0);
    int lit = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 64, 64})) lit += pixel != kBackground ? 1 : 0;
    if (GetParam().backend == test::DrawBackend::Software) {
        EXPECT_GT(lit, 0);
    } else {
        EXPECT_EQ(lit, 0);
    }
}

TEST_P(TextDrawTest, FormattedTextDrawsAsTheTextAndIsCutAtItsBuffer) {
    ASSERT_EQ(::DrawFormattedTextAt(4, 4, Screen(kText), "%d", 7), 0);
    const std::vector<std::uint32_t> formatted = ReadScreen(INTRECT{0, 0, 32, 32});
    FillScreen(kBackground);
    ASSERT_EQ(DrawTextAt(4, 4, "7", Screen(kText), 0), 0);
    EXPECT_EQ(ReadScreen(INTRECT{0, 0, 32, 32}), formatted);
    const std::string longText(5000, 'x');
    EXPECT_EQ(::DrawFormattedTextAt(0, 20, Screen(kText), "%s", longText.c_str()), 0);
}

// Blending takes the text through the scratch image in software; the picture over black must be the one
// the direct form draws, the draw-bright colour counted once.
TEST_P(TextDrawTest, BlendedTextMatchesTheDirectFormAtHalfBrightness) {
    SetDrawBrightRgb(128, 128, 128);
    ASSERT_EQ(DrawTextAt(10, 20, "Ab", Screen(kText), 0), 0);
    const std::vector<std::uint32_t> direct = ReadScreen(INTRECT{0, 0, 64, 64});
    FillScreen(kBackground);
    SetBlendingMode(BLENDING_ADD, 255);
    ASSERT_EQ(DrawTextAt(10, 20, "Ab", Screen(kText), 0), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    SetDrawBrightRgb(255, 255, 255);
    const std::vector<std::uint32_t> blended = ReadScreen(INTRECT{0, 0, 64, 64});
    int lit = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        ASSERT_LE(ChannelDistance(direct[i], blended[i]), GetParam().colorBits == 16 ? 8 : 1) << i;
        if (direct[i] != kBackground) {
            ++lit;
            EXPECT_LE(ChannelDistance(direct[i], 0x808080), 8);
        }
    }
    EXPECT_GT(lit, 0);
}

// A blend graph is read over the text's box only: one smaller than the screen but larger than the text
// still lets the text through.
TEST_P(TextDrawTest, WipeBlendGraphSmallerThanTheScreenStillDrawsText) {
    const int wipe = MakeSolidGraph(96, 96, 0xFFFFFF);
    ASSERT_GE(wipe, 0);
    ASSERT_EQ(SetWipeBlendGraph(wipe, 0, 0), 0);
    SetBlendingMode(BLENDING_ALPHA, 255);
    ASSERT_EQ(DrawTextAt(4, 4, "Ab", Screen(kText), 0), 0);
    SetWipeBlendGraph(-1, 0, 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    int lit = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 64, 64})) lit += pixel != kBackground ? 1 : 0;
    EXPECT_GT(lit, 0);
}

struct BlendGraphSelection {
    const char* name;
    int kind;  // 0 cross-fade, 1 wipe
    int value1;
    int value2;
    std::uint32_t red;  // what a red graph over black shows through a black blend graph
};

// The texture path takes the blend graph off for its glyphs; the graph drawn after the text must go
// through the selection made before it, of whichever kind.
TEST_P(TextDrawTest, TextLeavesTheBlendGraphSelectionAsItFoundIt) {
    const BlendGraphSelection selections[] = {
        {"cross-fade at 128", 0, 128, 0, 0x7F0000},
        {"cross-fade at 255", 0, 255, 0, 0x000000},
        {"wipe at 255", 1, 255, 255, 0x000000},
        {"wipe at 0", 1, 0, 255, 0xFF0000},
    };
    settings_.blendGraphImage = 1;
    const int blend = MakeSolidGraph(16, 16, 0x000000);
    settings_.blendGraphImage = 0;
    const int red = MakeSolidGraph(16, 16, 0xFF0000);
    ASSERT_GE(blend, 0);
    ASSERT_GE(red, 0);
    // 16-bit screens keep five bits of red, and the software blend steps by 1/32 there.
    const int tolerance = GetParam().colorBits == 16 ? 12 : 2;
    for (const BlendGraphSelection& s : selections) {
        SCOPED_TRACE(s.name);
        FillScreen(kBackground);
        ASSERT_EQ(SelectBlendGraph(blend, s.kind, s.value1, s.value2), 0);
        ASSERT_EQ(DrawTextAt(100, 100, "Ab", Screen(kText), 0), 0);
        ASSERT_EQ(DrawGraphAt(8, 8, red, 0), 0);
        SelectBlendGraph(-1, 0, 0, 0);
        const std::uint32_t shown = ScreenPixel(12, 12);
        EXPECT_LE(ChannelDistance(shown, s.red), tolerance) << std::hex << shown << " for " << s.red;
    }
}

TEST_P(TextDrawTest, TextOutsideTheDrawAreaDrawsNothing) {
    SetClipArea(100, 100, 200, 200);
    SetBlendingMode(BLENDING_ALPHA, 128);
    EXPECT_EQ(DrawTextAt(10, 20, "Ab", Screen(kText), 0), 0);
    EXPECT_EQ(DrawTextAt(300, 20, "Ab", Screen(kText), 0), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    SetClipArea(0, 0, 640, 480);
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 640, 64})) ASSERT_EQ(pixel, kBackground);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextDrawTest,
                         ::testing::Values(ScreenCase{test::DrawBackend::Software, 16},
                                           ScreenCase{test::DrawBackend::Software, 32},
                                           ScreenCase{test::DrawBackend::GlDevice, 32}));

}  // namespace
}  // namespace vorna
