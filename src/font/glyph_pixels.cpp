/*
 * Turns one memory-cache value into the pixel a font kind writes: whether to write, the colour and
 * the alpha. Plain fonts write the text colour opaque for any nonzero value; edged ones take the
 * text colour for 1 and the edge colour otherwise; smooth ones give the text colour an alpha of 16
 * per level. Any other kind reads a glyph level from the low nibble and an edge level from the
 * high nibble, and blends the two colours channel by channel through MixChannels.
 */
#include "font/glyph_pixels.h"

namespace vorna {
namespace {

constexpr int kLevelMask = 0x0F;
constexpr int kFullLevel = 15;
constexpr int kAlphaPerLevel = 16;
constexpr std::uint32_t kOpaque = 255;
constexpr int kWeightOne = 4096;

struct CHANNEL {
    int shift;
    int width;
};

// Shift and width of red, green and blue; the 32-bit layout reads only the low 24 bits, so a top
// byte is dropped.
constexpr CHANNEL kChannels16[3] = {{11, 5}, {5, 6}, {0, 5}};
constexpr CHANNEL kChannels32[3] = {{16, 8}, {8, 8}, {0, 8}};

// Each channel goes from the edge colour toward the text colour by weight / 256, floored, at its own width.
std::uint32_t MixChannels(std::uint32_t text, std::uint32_t edge, int weight, int sixteenBit) {
    std::uint32_t mixed = 0;
    for (const CHANNEL& channel : sixteenBit != 0 ? kChannels16 : kChannels32) {
        // Masking the result keeps each channel inside its own bits.
        const int mask = (1 << channel.width) - 1;
        const int t = static_cast<int>(text >> channel.shift) & mask;
        const int e = static_cast<int>(edge >> channel.shift) & mask;
        const int value = e + ((weight * (t - e)) >> 8);
        mixed |= static_cast<std::uint32_t>(value & mask) << channel.shift;
    }
    return mixed;
}

GLYPHPIXEL ShadeSmoothEdged(std::uint8_t value, const GLYPHCOLORS& colors) {
    const int glyph = value & kLevelMask;
    const int edge = value >> 4;
    if (glyph == kFullLevel) return {true, colors.text, kOpaque};
    if (glyph == 0) {
        if (edge == 0) return {false, 0, 0};
        return {true, colors.edge, static_cast<std::uint32_t>(kAlphaPerLevel * edge)};
    }
    // The glyph gives 16 alpha per level and the edge fills the rest in proportion to its level;
    // e.g. glyph 8, edge 15 gives 7 * 15 + 128 = 233.
    const int alpha = (kFullLevel - glyph) * edge + kAlphaPerLevel * glyph;
    // The glyph's share of that alpha in 256ths, e.g. 8 * 4096 / 233 = 140, so a channel going
    // from 0 to 255 mixes to (140 * 255) >> 8 = 139.
    const int weight = glyph * kWeightOne / alpha;
    return {true, MixChannels(colors.text, colors.edge, weight, colors.sixteenBit),
            static_cast<std::uint32_t>(alpha)};
}

}  // namespace

GLYPHPIXEL ShadeGlyphPixel(int kind, std::uint8_t value, const GLYPHCOLORS& colors) {
    if (value == 0) return {false, 0, 0};
    switch (kind) {
        case FONTKIND_PLAIN:
            return {true, colors.text, kOpaque};
        case FONTKIND_EDGED:
            return {true, value == 1 ? colors.text : colors.edge, kOpaque};
        case FONTKIND_SMOOTH:
            return {true, colors.text, static_cast<std::uint32_t>(kAlphaPerLevel * value)};
        default:
            return ShadeSmoothEdged(value, colors);
    }
}

}  // namespace vorna
