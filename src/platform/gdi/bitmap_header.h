// The 40-byte bitmap header, laid out as in BMP files, and the compression codes it carries. The bitmap
// copies here and the engine's bitmap conversions and BMP reader all read this one record.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

// A negative height means the rows run top-down.
struct BitmapInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t colorsUsed;
    std::uint32_t colorsImportant;
};
// Every field sits on its natural boundary, so the record is read from files byte for byte unpacked.
static_assert(sizeof(BitmapInfoHeader) == kBitmapInfoHeaderSize);

}  // namespace plat
