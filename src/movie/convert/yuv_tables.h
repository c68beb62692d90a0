// The engine's fixed-point BT.601 (video range) conversion of decoded movie pictures into X8R8G8B8: the
// tables built once at start-up and the plane conversion the Theora player runs on every shown frame.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

// Sums of the tables carry 14 fraction bits.
inline constexpr int kYuvTableShift = 14;
inline constexpr int kYuvClampLow = -512;
inline constexpr int kYuvClampHigh = 767;

struct YUVTOBGRTABLES {
    std::uint8_t clamp[kYuvClampHigh - kYuvClampLow + 1];  // index value - kYuvClampLow
    std::int32_t luma[256];
    std::int32_t vToRed[256];
    std::int32_t uToGreen[256];
    std::int32_t vToGreen[256];
    std::int32_t uToBlue[256];
};

extern YUVTOBGRTABLES g_yuvTables;

// Fills g_yuvTables; 0. Cheap and idempotent, so that a test or tool may call it without the engine.
int BuildYuvToRgbTables();

// One decoded picture in three planes with positive strides. The shown picture is width x height from
// (pictureX, pictureY) of the luma plane; a chroma sample covers (1 << shiftX) x (1 << shiftY) luma samples.
struct YUVPLANES {
    const std::uint8_t* luma;
    const std::uint8_t* u;
    const std::uint8_t* v;
    std::int32_t lumaStride;
    std::int32_t chromaStride;
    std::int32_t pictureX;
    std::int32_t pictureY;
    std::int32_t width;
    std::int32_t height;
    std::int32_t shiftX;
    std::int32_t shiftY;
};

// The picture into dest (X8R8G8B8, at least width x height); 0, or -1 for a destination too small.
int ConvertYuvPlanesToXrgb(const YUVPLANES& planes, PIXELIMAGE* dest);

}  // namespace vorna
