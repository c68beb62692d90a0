// How a pixel is laid out: channel masks and shifts, the unused bits, a palette for 8-bit images, the
// DXT kinds and the multi-channel form of integer and float textures. Every reader, converter and
// renderer describes its pixels with one of these.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr std::uint8_t PIXELKIND_PLAIN = 0;
inline constexpr std::uint8_t PIXELKIND_DXT1 = 1;
inline constexpr std::uint8_t PIXELKIND_DXT2 = 2;
inline constexpr std::uint8_t PIXELKIND_DXT3 = 3;
inline constexpr std::uint8_t PIXELKIND_DXT4 = 4;
inline constexpr std::uint8_t PIXELKIND_DXT5 = 5;

inline constexpr int kPaletteEntryCount = 256;

// One palette entry, in the byte order of a little-endian 0x00RRGGBB value.
struct PALETTEENTRY {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t reserved;
};

struct PIXELFORMAT {
    std::uint8_t kind;            // PIXELKIND_*
    std::uint8_t channelCount;    // multi-channel form only
    std::uint8_t bitsPerChannel;  // multi-channel form only
    std::uint8_t isFloat;         // multi-channel form only
    std::uint8_t bytesPerPixel;
    std::uint8_t bitDepth;  // for DXT: bits per pixel of the compressed data
    std::uint8_t unusedShift;
    std::uint8_t unusedWidth;
    std::uint8_t redWidth;
    std::uint8_t greenWidth;
    std::uint8_t blueWidth;
    std::uint8_t alphaWidth;
    std::uint8_t redShift;
    std::uint8_t greenShift;
    std::uint8_t blueShift;
    std::uint8_t alphaShift;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
    std::uint32_t unusedMask;  // set in every pixel EncodePixelColor makes
    PALETTEENTRY palette[kPaletteEntryCount];
};

int MakeFormatFromMasks(PIXELFORMAT* format, int bitDepth, std::uint32_t redMask, std::uint32_t greenMask,
                        std::uint32_t blueMask, std::uint32_t alphaMask, int channelCount, int bitsPerChannel,
                        int isFloat);
int MakeFormatPalette8(PIXELFORMAT* format);
int MakeFormatGray8(PIXELFORMAT* format);
int MakeFormatXRGB8(PIXELFORMAT* format);
int MakeFormatARGB8(PIXELFORMAT* format);
int MakeFormatRGB24(PIXELFORMAT* format);
PIXELFORMAT* RecomputeUnusedMask(PIXELFORMAT* format);

std::uint32_t EncodePixelColor(const PIXELFORMAT* format, int red, int green, int blue, int alpha);
int DecodePixelColor(const PIXELFORMAT* format, std::uint32_t pixel, int* red, int* green, int* blue,
                     int* alpha);

// Position of the lowest set bit and the length of the run of set bits starting there (0, 0 for 0).
int MaskShift(std::uint32_t mask);
int MaskWidth(std::uint32_t mask);

inline bool HasAlpha(const PIXELFORMAT& format) {
    return format.alphaWidth != 0;
}
inline bool IsDxtKind(const PIXELFORMAT& format) {
    return format.kind >= PIXELKIND_DXT1 && format.kind <= PIXELKIND_DXT5;
}

}  // namespace vorna
