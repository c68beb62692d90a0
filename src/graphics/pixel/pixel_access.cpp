// Reading and writing single pixels as 8-bit channels; meant for small amounts of work (edges of key
// colours, bilinear scaling), bulk copies go through the converting copy.
#include <cstdint>

#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// Casting to unsigned turns a negative coordinate into a very large value, so one comparison per
// axis rejects both negative and too-large coordinates; x = -1 becomes 4294967295, which is never
// below the width.
bool IsInside(const PIXELIMAGE* image, int x, int y) {
    return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(image->width) &&
           static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(image->height);
}

// The channel's bits placed at the top of an 8-bit field ending at bit topBit.
std::uint32_t ChannelAtTop(std::uint32_t v, std::uint32_t mask, int shift, int width, int topBit) {
    // An absent channel (width 0) adds nothing, and a channel wider than 8 bits is reported as 0
    // rather than cut down.
    if (width == 0 || width > 8) return 0;
    // For a 5-bit red at shift 11 with topBit 24, ((v & 0xF800) >> 11) << 19 puts the five bits at
    // bits 19 to 23. The low three bits stay 0, so a full red of 31 reads as 0xF8, not 0xFF.
    return ((v & mask) >> shift) << (topBit - width);
}

}  // namespace

std::uint32_t ReadPixelAsARGB8(const PIXELIMAGE* image, int x, int y) {
    const PIXELFORMAT& f = image->format;
    // Palette pixels have no masks to split, so 1-byte images give 0 here.
    if (!image->pixels || f.bytesPerPixel == 1) return 0;
    const std::uint32_t v =
        LoadPixel(PixelAddress(image->pixels, image->pitch, x, y, f.bytesPerPixel), f.bytesPerPixel);
    std::uint32_t result = ChannelAtTop(v, f.blueMask, f.blueShift, f.blueWidth, 8) |
                           ChannelAtTop(v, f.greenMask, f.greenShift, f.greenWidth, 16) |
                           ChannelAtTop(v, f.redMask, f.redShift, f.redWidth, 24);
    // Without an alpha channel the top byte stays 0.
    if (f.alphaWidth != 0) result |= ChannelAtTop(v, f.alphaMask, f.alphaShift, f.alphaWidth, 32);
    return result;
}

int ReadPixelColor(PIXELIMAGE* image, int x, int y, int* red, int* green, int* blue, int* alpha) {
    // Reading a DXT image first turns the whole image into A8R8G8B8 in place, so this read changes
    // the image's format.
    if (DecodeDxtPixelImage(image) != 0) return -1;
    if (!IsInside(image, x, y)) return -1;
    const int bytes = image->format.bytesPerPixel;
    const std::uint8_t* p = PixelAddress(image->pixels, image->pitch, x, y, bytes);
    if (bytes == 1) {
        // An 8-bit pixel is a palette index, and the entry's reserved byte is reported as alpha.
        // Null out-pointers are skipped.
        const PALETTEENTRY& entry = image->format.palette[*p];
        if (red) *red = entry.red;
        if (green) *green = entry.green;
        if (blue) *blue = entry.blue;
        if (alpha) *alpha = entry.reserved;
        return 0;
    }
    if (bytes < 2 || bytes > 4) return -1;
    return DecodePixelColor(&image->format, LoadPixel(p, bytes), red, green, blue, alpha);
}

int WritePixelColor(PIXELIMAGE* image, int x, int y, int red, int green, int blue, int alpha) {
    // As with reading, decoding comes first so the write lands in plain pixels, and a coordinate
    // outside the image fails before any address is computed.
    if (DecodeDxtPixelImage(image) != 0) return -1;
    if (!IsInside(image, x, y)) return -1;
    const int bytes = image->format.bytesPerPixel;
    const std::uint32_t value = EncodePixelColor(&image->format, red, green, blue, alpha);
    StorePixel(PixelAddress(image->pixels, image->pitch, x, y, bytes), bytes, value);
    return 0;
}

}  // namespace vorna
