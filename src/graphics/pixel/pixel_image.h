// The in-memory image that readers, graph transfers, fonts, movies and the software renderer exchange,
// the image layer's global switches and the converting pixel copy between any two pixel formats.
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "graphics/math/math_types.h"
#include "graphics/pixel/pixel_format.h"

namespace vorna {

struct PIXELIMAGE {
    PIXELFORMAT format;
    std::int32_t width;
    std::int32_t height;
    std::int32_t pitch;      // 0 for DXT data
    void* pixels;            // owned when the engine allocated it
    std::int32_t mipLevels;  // 0 or 1: one level; otherwise the levels follow one another, largest first
};

// An image reader: 0 when it recognised the data and filled the image. It never closes the source.
using IMAGEREADER = int (*)(STREAMSOURCE* source, PIXELIMAGE* image);

inline constexpr int kMaxUserImageReaders = 10;

inline constexpr int DITHER_NONE = 0;
inline constexpr int DITHER_ORDERED = 1;
inline constexpr int DITHER_ERROR_CARRY = 2;

struct IMAGELAYERSTATE {
    IMAGEREADER userReaders[kMaxUserImageReaders];
    std::int32_t userReaderCount;
    std::int32_t initialized;
    std::int32_t bmp32AlphaTest;
    std::int32_t ditherMode;
};

extern IMAGELAYERSTATE g_imageLayer;

// The largest width or height any image may have; larger headers are refused before anything is sized.
inline constexpr std::int32_t kMaxImageDimension = 16384;

int StartUpImageSystem();
int ShutDownImageSystem();

int CreatePixelImage(int width, int height, const PIXELFORMAT* format, PIXELIMAGE* image);
int CreatePixelImageARGB8(int width, int height, PIXELIMAGE* image);
int CreatePixelImageXRGB8(int width, int height, PIXELIMAGE* image);
std::int64_t ComputePixelImageSize(const PIXELIMAGE* image);
int FreePixelImage(PIXELIMAGE* image);
int ZeroPixelImageRect(PIXELIMAGE* image, int x, int y, int width, int height);

// Copies the source rectangle to (destX, destY), converting between the formats. Returns 0, -1 for an
// empty rectangle, and for the plain 8-bit copy the largest index copied. The rectangle must lie inside
// both images; nothing is clipped here.
int ConvertAndCopyPixels(void* destPixels, int destPitch, const PIXELFORMAT* destFormat,
                         const void* srcPixels, int srcPitch, const PIXELFORMAT* srcFormat,
                         const void* alphaPixels, int alphaPitch, const PIXELFORMAT* alphaFormat, int destX,
                         int destY, const INTRECT* srcRect, int mirror, int colorKeyToAlpha,
                         std::uint32_t keyColor, int ditherMode, int clearColor, int alphaFromRed,
                         int skipKeyColor, int remapPalette);

}  // namespace vorna
