// The in-memory image that readers, graph transfers, fonts, movies and the software renderer exchange:
// its record, allocation, size and release.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_format.h"

namespace vorna {

struct PIXELIMAGE {
    PIXELFORMAT format;
    std::int32_t width;
    std::int32_t height;
    std::int32_t pitch;      // 0 for DXT data
    void* pixels;            // owned when the engine allocated it
    std::int32_t mipLevels;  // 0 or 1: one level; otherwise the levels follow one another, largest first
};

// The largest width or height any image may have; larger headers are refused before anything is sized.
inline constexpr std::int32_t kMaxImageDimension = 16384;

int CreatePixelImage(int width, int height, const PIXELFORMAT* format, PIXELIMAGE* image);
int CreatePixelImageARGB8(int width, int height, PIXELIMAGE* image);
int CreatePixelImageXRGB8(int width, int height, PIXELIMAGE* image);
std::int64_t ComputePixelImageSize(const PIXELIMAGE* image);
int FreePixelImage(PIXELIMAGE* image);
int ZeroPixelImageRect(PIXELIMAGE* image, int x, int y, int width, int height);

}  // namespace vorna
