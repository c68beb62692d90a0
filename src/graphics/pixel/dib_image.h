// Device-independent bitmaps: the bitmap header with room for its colours, and the conversions between a
// pixel image and a bitmap. Bitmaps the engine cannot describe directly are drawn into a 24-bit top-down
// image in software.
#pragma once

#include <cstdint>

#include "platform/gdi/bitmap_header.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

// The header followed by room for 256 colour entries; with BI_BITFIELDS the first three entries hold
// the red, green and blue masks.
struct DIBINFO {
    plat::BitmapInfoHeader header;
    PALETTEENTRY colors[kPaletteEntryCount];
};

// Bytes of one stored row: whole pixels rounded up to 4 bytes.
std::int64_t DibRowSize(std::int64_t width, int bitCount);

// Fills a top-down header (and the palette for 8-bit images) and points the bits at the image's pixels
// or at new memory. Returns 1 when new memory was allocated, the copy flag when the bits point into the
// image, -1 when memory runs out.
int ConvertPixelImageToDib(const PIXELIMAGE* image, DIBINFO* info, void** bits, int copy, int force24);

// Describes a bitmap as a pixel image. bitsSize bounds every read of the bits. Returns 1 when the image
// owns new memory, the copy flag when it points at the caller's bits, -1 on failure.
int ConvertDibToPixelImage(const DIBINFO* info, const void* bits, std::int64_t bitsSize, PIXELIMAGE* image,
                           int copy);
// For bitmaps the engine holds itself, whose bits are as long as their header says.
int ConvertDibToPixelImage(const DIBINFO* info, const void* bits, PIXELIMAGE* image, int copy);

// Draws any supported bitmap (1, 4, 8, 16, 24, 32 bits, RLE4, RLE8, bit fields, either row order) into
// a new 24-bit top-down image. 1, or -1 with a log line.
int RenderDibTo24Bit(const DIBINFO* info, const void* bits, std::int64_t bitsSize, PIXELIMAGE* image);

}  // namespace vorna
