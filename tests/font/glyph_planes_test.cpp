// A glyph laid out in its cell: where glyph and edge levels go, what is cut, and the pixels each memory
// cache value gives.
#include "font/glyph_planes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "font/glyph_pixels.h"

namespace vorna {
namespace {

// A 3 x 2 one-bit outline exactly as large as its rows: an L shape.
//   X..
//   XXX
constexpr std::uint8_t kNarrowOutline[8] = {0x80, 0, 0, 0, 0xE0, 0, 0, 0};

TEST(GlyphPlanes, GlyphSitsInsideItsEdgeMargin) {
    // Held in a block of its own size, so that a read past it is caught by the address checker.
    auto outline = std::make_unique<std::uint8_t[]>(sizeof kNarrowOutline);
    std::copy(std::begin(kNarrowOutline), std::end(kNarrowOutline), outline.get());
    GLYPHPLANES planes;
    LayOutGlyph(&planes, 8, outline.get(), 4, 3, 2, plat::GGO_BITMAP, 1, EDGEGATHER::Cover);
    const auto glyph = [&](int x, int y) { return planes.glyph[y * 8 + x]; };
    const auto edge = [&](int x, int y) { return planes.edge[y * 8 + x]; };
    EXPECT_EQ(glyph(1, 1), 16);
    EXPECT_EQ(glyph(2, 1), 0);
    EXPECT_EQ(glyph(1, 2), 16);
    EXPECT_EQ(glyph(3, 2), 16);
    EXPECT_EQ(glyph(0, 0), 0);
    // The edge of width 1 covers the four neighbours of every glyph pixel, glyph pixels included.
    EXPECT_EQ(edge(1, 0), 1);
    EXPECT_EQ(edge(0, 1), 1);
    EXPECT_EQ(edge(2, 1), 1);
    EXPECT_EQ(edge(1, 2), 1);
    EXPECT_EQ(edge(4, 2), 1);
    EXPECT_EQ(edge(0, 0), 0);
    EXPECT_EQ(edge(4, 1), 0);
}

TEST(GlyphPlanes, OutlineLargerThanTheCellIsCut) {
    const std::uint8_t wide[4 * 4] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    GLYPHPLANES planes;
    LayOutGlyph(&planes, 4, wide, 4, 16, 4, plat::GGO_BITMAP, 2, EDGEGATHER::Cover);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(planes.glyph[y * 4 + x], x >= 2 && y >= 2 ? 16 : 0);
    }
}

TEST(GlyphPlanes, EdgeLevelsGatherTheGlyphLevels) {
    const std::uint8_t levels[4] = {8, 16, 0, 0};
    GLYPHPLANES strongest;
    LayOutGlyph(&strongest, 6, levels, 4, 2, 1, plat::GGO_GRAY4_BITMAP, 1, EDGEGATHER::Strongest);
    EXPECT_EQ(strongest.edge[1 * 6 + 1], 15);  // the level-8 pixel, beside the level-16 one: 16 - 1
    EXPECT_EQ(strongest.edge[1 * 6 + 0], 7);   // beside the level-8 pixel only
    GLYPHPLANES accumulated;
    LayOutGlyph(&accumulated, 6, levels, 4, 2, 1, plat::GGO_GRAY4_BITMAP, 1, EDGEGATHER::Accumulated);
    EXPECT_EQ(accumulated.edge[1 * 6 + 0], 8);  // (256 - 16 * 8) >> 4
    EXPECT_EQ(accumulated.edge[0 * 6 + 2], 16);
}

struct ShadeCase {
    int kind;
    std::uint8_t value;
    bool written;
    std::uint32_t color;
    std::uint32_t alpha;
};

TEST(GlyphPixels, EachKindShadesItsCacheValue) {
    const GLYPHCOLORS colors{0xFFFFFF, 0x0000FF, 0};
    const ShadeCase cases[] = {
        {FONTKIND_PLAIN, 1, true, 0xFFFFFF, 255},
        {FONTKIND_PLAIN, 0, false, 0, 0},
        {FONTKIND_EDGED, 1, true, 0xFFFFFF, 255},
        {FONTKIND_EDGED, 2, true, 0x0000FF, 255},
        {FONTKIND_SMOOTH, 15, true, 0xFFFFFF, 240},
        {FONTKIND_SMOOTH, 1, true, 0xFFFFFF, 16},
        {FONTKIND_SMOOTH_EDGED, 0x0F, true, 0xFFFFFF, 255},
        {FONTKIND_SMOOTH_EDGED, 0xA0, true, 0x0000FF, 160},
        // g = 5, e = 10: a = 10 * 10 + 80 = 180, w = 20480 / 180 = 113; red and green 0 + 113 * 255 / 256.
        {FONTKIND_SMOOTH_EDGED, 0xA5, true, 0x7070FF, 180},
    };
    for (const ShadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.value});
        const GLYPHPIXEL pixel = ShadeGlyphPixel(c.kind, c.value, colors);
        EXPECT_EQ(pixel.written, c.written);
        if (!c.written) continue;
        EXPECT_EQ(pixel.color, c.color);
        EXPECT_EQ(pixel.alpha, c.alpha);
    }
}

TEST(GlyphPixels, SixteenBitChannelsMixAtTheirOwnWidth) {
    // Text white, edge black, g = 5, e = 10: w = 113 of 256 of 31, 63 and 31.
    const GLYPHCOLORS colors{0xFFFF, 0x0000, 1};
    const GLYPHPIXEL pixel = ShadeGlyphPixel(FONTKIND_SMOOTH_EDGED, 0xA5, colors);
    EXPECT_EQ(pixel.color, (13u << 11) | (27u << 5) | 13u);
}

}  // namespace
}  // namespace vorna
