// Device-independent bitmaps: the 40-byte bitmap header laid out as in BMP files, and the conversions
// between a pixel image and a bitmap. Bitmaps the engine cannot describe directly are drawn into a
// 24-bit top-down image in software.
#pragma once

#include <cstdint>

#include "graphics/pixel/pixel_image.h"

namespace vorna {

// Compression codes as stored in bitmap headers.
inline constexpr std::uint32_t DIB_RGB = 0;
inline constexpr std::uint32_t DIB_RLE8 = 1;
inline constexpr std::uint32_t DIB_RLE4 = 2;
inline constexpr std::uint32_t DIB_BITFIELDS = 3;

inline constexpr std::uint32_t kDibHeaderSize = 40;

#pragma pack(push, 1)
struct DIBHEADER {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;  // negative: rows stored from the top
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t colorsUsed;
    std::uint32_t colorsImportant;
};
#pragma pack(pop)
static_assert(sizeof(DIBHEADER) == kDibHeaderSize);

// The header followed by room for 256 colour entries; with DIB_BITFIELDS the first three entries hold
// the red, green and blue masks.
struct DIBINFO {
    DIBHEADER header;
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
