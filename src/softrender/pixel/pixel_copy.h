// The converting pixel copy between any two pixel formats, with its dithering modes.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_format.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

inline constexpr int DITHER_NONE = 0;
inline constexpr int DITHER_ORDERED = 1;
inline constexpr int DITHER_ERROR_CARRY = 2;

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
