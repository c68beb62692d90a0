/*
 * Hands out pixel format descriptions for the memory image formats. Each is built on its first
 * request and kept in a static table, so the returned pointers stay valid. The one-channel formats
 * come from MakeChannelFormat. The colour formats come from MakeFormatFromMasks, with masks chosen
 * by format and alpha flag and a depth chosen by the palette flag.
 */
#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

namespace {

constexpr int kColorFormatCount = 2;

struct ColorMasks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t alpha;
};

// Indexed by format, then alpha flag; the palette forms keep the masks of their entries.
constexpr ColorMasks kColorMasks[kColorFormatCount][2] = {
    {{0xF800, 0x07E0, 0x001F, 0}, {0xF800, 0x07E0, 0x001F, 0x00FF0000}},
    {{0x00FF0000, 0x0000FF00, 0x000000FF, 0}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
};
// RGB565 with alpha is 32 bits deep: 16 bits of colour plus the alpha byte at bits 16-23.
constexpr int kPlainDepth[kColorFormatCount][2] = {{16, 32}, {32, 32}};
constexpr int kPaletteDepth = 8;

// Made on first request and kept for the life of the process, so views may point at them.
PIXELFORMAT g_colorFormats[kColorFormatCount][2][2];
bool g_colorFormatMade[kColorFormatCount][2][2];
PIXELFORMAT g_channelFormats[2];
bool g_channelFormatMade[2];

void MakeChannelFormat(PIXELFORMAT* format, int bits) {
    *format = PIXELFORMAT{};
    // Every channel spans the whole pixel, so 16 bits give mask 0xFFFF and 2 bytes per pixel, and
    // 8 bits give 0xFF and 1 byte.
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    format->bytesPerPixel = static_cast<std::uint8_t>(bits / 8);
    format->bitDepth = static_cast<std::uint8_t>(bits);
    format->redWidth = format->greenWidth = format->blueWidth = format->alphaWidth =
        static_cast<std::uint8_t>(bits);
    format->redMask = format->greenMask = format->blueMask = format->alphaMask = mask;
}

}  // namespace

const PIXELFORMAT* GetMemImgPixelFormat(int format, int hasAlpha, int hasPalette) {
    if (format == MEMIMG_CHANNEL8 || format == MEMIMG_CHANNEL16) {
        // The channel formats index their table by their distance from MEMIMG_CHANNEL8.
        const int i = format - MEMIMG_CHANNEL8;
        if (!g_channelFormatMade[i]) {
            MakeChannelFormat(&g_channelFormats[i], format == MEMIMG_CHANNEL8 ? 8 : 16);
            g_channelFormatMade[i] = true;
        }
        return &g_channelFormats[i];
    }
    if (format != MEMIMG_RGB565 && format != MEMIMG_XRGB8888) return nullptr;
    // The flags are reduced to 0 or 1, so any non-zero value selects the same cached entry. The
    // colour format value indexes the tables directly.
    const int a = hasAlpha ? 1 : 0;
    const int p = hasPalette ? 1 : 0;
    if (!g_colorFormatMade[format][a][p]) {
        const ColorMasks& m = kColorMasks[format][a];
        // Palette forms are 8 bits deep, whatever their entry masks are.
        const int depth = p ? kPaletteDepth : kPlainDepth[format][a];
        MakeFormatFromMasks(&g_colorFormats[format][a][p], depth, m.red, m.green, m.blue, m.alpha, 0, 0, 0);
        g_colorFormatMade[format][a][p] = true;
    }
    return &g_colorFormats[format][a][p];
}

}  // namespace vorna
