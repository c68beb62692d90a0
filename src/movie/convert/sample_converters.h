// The media-graph renderer's six converters from tightly packed YUV samples to X8R8G8B8: full-range BT.601
// in 15-bit fixed point, each chroma sample computed once and shared by the pixels it covers. Odd sizes
// round the chroma up (the last sample covers what is left) and nothing past the sample is read.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

// Bytes of a tightly packed width x height sample of each layout; the renderer refuses shorter samples.
std::int64_t YV12SampleBytes(int width, int height);  // also NV12
std::int64_t NV11SampleBytes(int width, int height);
std::int64_t PackedPairSampleBytes(int width, int height);  // YUY2, UYVY, YVYU

// Each converts a width x height sample into dest (at least that size) and returns 0.
int ConvertYV12ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);
int ConvertNV12ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);
int ConvertNV11ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);
int ConvertYUY2ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);
int ConvertUYVYToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);
int ConvertYVYUToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest);

}  // namespace vorna
