// Filling pixel formats and turning 8-bit colours into pixel values of a format and back.
#include "softrender/pixel/pixel_format.h"

#include <cstring>

namespace vorna {

namespace {

// These masks follow the PALETTEENTRY byte order, a 0x00RRGGBB value.
constexpr std::uint32_t kPaletteRedMask = 0x00FF0000;
constexpr std::uint32_t kPaletteGreenMask = 0x0000FF00;
constexpr std::uint32_t kPaletteBlueMask = 0x000000FF;
constexpr std::uint32_t kTopByteMask = 0xFF000000;
// Larger than any real distance, which is at most 3 × 255² = 195075, so the search always picks
// some entry.
constexpr int kNoNearestDistance = 0xFFFFFF;

// All bits of a pixel of the given depth; 64-bit so that depth 32 does not shift out of range.
std::uint32_t DepthMask(int bitDepth) {
    // Example: depth 16 gives 0xFFFF, and depth 24 gives 0xFFFFFF.
    if (bitDepth >= 32) return 0xFFFFFFFFu;
    if (bitDepth <= 0) return 0;
    return static_cast<std::uint32_t>((std::uint64_t{1} << bitDepth) - 1);
}

// Shift and width come from the mask itself; a zero mask gives 0 for both.
void SetChannel(std::uint32_t mask, std::uint32_t* maskOut, std::uint8_t* shiftOut, std::uint8_t* widthOut) {
    *maskOut = mask;
    *shiftOut = static_cast<std::uint8_t>(MaskShift(mask));
    *widthOut = static_cast<std::uint8_t>(MaskWidth(mask));
}

// The common layout of the 8-bit formats and of the 0x00RRGGBB true-colour formats.
void SetRgbChannels(PIXELFORMAT* format) {
    SetChannel(kPaletteRedMask, &format->redMask, &format->redShift, &format->redWidth);
    SetChannel(kPaletteGreenMask, &format->greenMask, &format->greenShift, &format->greenWidth);
    SetChannel(kPaletteBlueMask, &format->blueMask, &format->blueShift, &format->blueWidth);
    SetChannel(0, &format->alphaMask, &format->alphaShift, &format->alphaWidth);
}

// Sets only the header fields; masks, unused bits and the palette are left to the caller.
void SetPlainHead(PIXELFORMAT* format, int bitDepth) {
    format->kind = PIXELKIND_PLAIN;
    format->channelCount = 0;
    format->bitsPerChannel = 0;
    format->isFloat = 0;
    format->bitDepth = static_cast<std::uint8_t>(bitDepth);
    format->bytesPerPixel = static_cast<std::uint8_t>(bitDepth / 8);
}

// Uses squared distance over all 256 entries; since the test is a strict <, a tie keeps the lowest
// index.
int NearestPaletteIndex(const PIXELFORMAT* format, int red, int green, int blue) {
    int best = kNoNearestDistance;
    int bestIndex = 0;
    for (int i = 0; i < kPaletteEntryCount; ++i) {
        const PALETTEENTRY& entry = format->palette[i];
        const int db = entry.blue - blue;
        const int dg = entry.green - green;
        const int dr = entry.red - red;
        const int distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

// Keeps the top width bits of an 8-bit value: 200 (0xC8) at width 5 and shift 11 gives 25 << 11 =
// 0xC800. Width 0 and widths over 8 give 0.
std::uint32_t EncodeChannel(int value, int width, int shift) {
    if (width == 0 || width > 8) return 0;
    return (static_cast<std::uint32_t>(value & 0xFF) >> (8 - width)) << shift;
}

// The channel value spread to 0..255 (or narrowed, for channels wider than 8 bits).
int ScaleChannel(std::uint32_t pixel, std::uint32_t mask, int shift, int width) {
    // Width 0 returns early, since maximum would be 0 and the division would be by zero.
    if (width == 0) return 0;
    const std::uint64_t maximum = (std::uint64_t{1} << width) - 1;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Example: the 5-bit value 31 gives 31 × 255 / 31 = 255, and 16 gives 4080 / 31 = 131, rounded
    // down.
    return static_cast<int>(value * 255 / maximum);
}

}  // namespace

int MaskShift(std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts only the first run of set bits: 0x0F0F gives a width of 4.
int MaskWidth(std::uint32_t mask) {
    if (mask == 0) return 0;
    mask >>= MaskShift(mask);
    int width = 0;
    while (width < 32 && (mask & 1u) != 0) {
        mask >>= 1;
        ++width;
    }
    return width;
}

// The multi-channel form skips the masks and leaves bitDepth at 0 from the memset. Its
// bytesPerPixel is channels × bits / 8, so 4 × 32 gives 16. Every path returns 0.
int MakeFormatFromMasks(PIXELFORMAT* format, int bitDepth, std::uint32_t redMask, std::uint32_t greenMask,
                        std::uint32_t blueMask, std::uint32_t alphaMask, int channelCount, int bitsPerChannel,
                        int isFloat) {
    std::memset(format, 0, sizeof(*format));
    format->kind = PIXELKIND_PLAIN;
    if (channelCount != 0 && bitsPerChannel != 0) {
        format->channelCount = static_cast<std::uint8_t>(channelCount);
        format->bitsPerChannel = static_cast<std::uint8_t>(bitsPerChannel);
        format->isFloat = static_cast<std::uint8_t>(isFloat);
        format->bytesPerPixel = static_cast<std::uint8_t>(channelCount * bitsPerChannel / 8);
        return 0;
    }
    format->bytesPerPixel = static_cast<std::uint8_t>(bitDepth / 8);
    format->bitDepth = static_cast<std::uint8_t>(bitDepth);
    SetChannel(redMask, &format->redMask, &format->redShift, &format->redWidth);
    SetChannel(greenMask, &format->greenMask, &format->greenShift, &format->greenWidth);
    SetChannel(blueMask, &format->blueMask, &format->blueShift, &format->blueWidth);
    SetChannel(alphaMask, &format->alphaMask, &format->alphaShift, &format->alphaWidth);
    // Example: depth 16 with 555 masks gives 0xFFFF & ~0x7FFF = 0x8000.
    format->unusedMask = DepthMask(bitDepth) & ~(redMask | greenMask | blueMask | alphaMask);
    format->unusedShift = static_cast<std::uint8_t>(MaskShift(format->unusedMask));
    format->unusedWidth = static_cast<std::uint8_t>(MaskWidth(format->unusedMask));
    return 0;
}

int MakeFormatPalette8(PIXELFORMAT* format) {
    SetPlainHead(format, 8);
    SetRgbChannels(format);
    format->unusedMask = kTopByteMask;
    return 0;
}

int MakeFormatGray8(PIXELFORMAT* format) {
    // Entry i holds the grey level i, so encoding a colour picks the nearest grey.
    MakeFormatPalette8(format);
    for (int i = 0; i < kPaletteEntryCount; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        format->palette[i] = PALETTEENTRY{level, level, level, 0};
    }
    return 0;
}

int MakeFormatXRGB8(PIXELFORMAT* format) {
    SetPlainHead(format, 32);
    SetRgbChannels(format);
    format->unusedMask = kTopByteMask;
    format->unusedShift = 24;
    format->unusedWidth = 8;
    return 0;
}

int MakeFormatARGB8(PIXELFORMAT* format) {
    SetPlainHead(format, 32);
    SetRgbChannels(format);
    SetChannel(kTopByteMask, &format->alphaMask, &format->alphaShift, &format->alphaWidth);
    format->unusedMask = 0;
    return 0;
}

int MakeFormatRGB24(PIXELFORMAT* format) {
    SetPlainHead(format, 24);
    SetRgbChannels(format);
    format->unusedMask = 0;
    return 0;
}

PIXELFORMAT* RecomputeUnusedMask(PIXELFORMAT* format) {
    // When the channel widths fill the depth there are no unused bits; otherwise the mask is what
    // the channels leave. Either way unusedShift and unusedWidth are left unchanged.
    const int used = format->redWidth + format->greenWidth + format->blueWidth + format->alphaWidth;
    if (used == format->bitDepth) {
        format->unusedMask = 0;
    } else {
        format->unusedMask = DepthMask(format->bitDepth) &
                             ~(format->redMask | format->greenMask | format->blueMask | format->alphaMask);
    }
    return format;
}

std::uint32_t EncodePixelColor(const PIXELFORMAT* format, int red, int green, int blue, int alpha) {
    // A 1-byte format returns a palette index, and alpha is ignored.
    if (format->bytesPerPixel == 1) {
        return static_cast<std::uint32_t>(NearestPaletteIndex(format, red & 0xFF, green & 0xFF, blue & 0xFF));
    }
    std::uint32_t value = EncodeChannel(red, format->redWidth, format->redShift) +
                          EncodeChannel(green, format->greenWidth, format->greenShift) +
                          EncodeChannel(blue, format->blueWidth, format->blueShift);
    if (format->alphaWidth != 0) value += EncodeChannel(alpha, format->alphaWidth, format->alphaShift);
    // The unused bits are set in every encoded pixel: XRGB8 red (255, 0, 0) gives 0x00FF0000 +
    // 0xFF000000 = 0xFFFF0000.
    return value + format->unusedMask;
}

int DecodePixelColor(const PIXELFORMAT* format, std::uint32_t pixel, int* red, int* green, int* blue,
                     int* alpha) {
    // With three 8-bit colour channels the values are taken out raw, with no scaling.
    const bool eightBitColor = format->redWidth == 8 && format->greenWidth == 8 && format->blueWidth == 8;
    if (eightBitColor) {
        if (red) *red = static_cast<int>((pixel & format->redMask) >> format->redShift);
        if (green) *green = static_cast<int>((pixel & format->greenMask) >> format->greenShift);
        if (blue) *blue = static_cast<int>((pixel & format->blueMask) >> format->blueShift);
        // On this path *alpha is left unwritten when there is no alpha channel; the path below
        // writes 0.
        if (alpha && format->alphaWidth == 8) {
            *alpha = static_cast<int>((pixel & format->alphaMask) >> format->alphaShift);
        } else if (alpha && format->alphaWidth != 0) {
            *alpha = ScaleChannel(pixel, format->alphaMask, format->alphaShift, format->alphaWidth);
        }
        return 0;
    }
    if (red) *red = ScaleChannel(pixel, format->redMask, format->redShift, format->redWidth);
    if (green) *green = ScaleChannel(pixel, format->greenMask, format->greenShift, format->greenWidth);
    if (blue) *blue = ScaleChannel(pixel, format->blueMask, format->blueShift, format->blueWidth);
    if (alpha) *alpha = ScaleChannel(pixel, format->alphaMask, format->alphaShift, format->alphaWidth);
    return 0;
}

}  // namespace vorna
