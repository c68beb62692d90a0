// Operations on whole pixel images: single pixels as 8-bit channels, DXT decoding in place, mirroring
// and turning, halving for mip-map levels, clipped and scaled blits.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

// The pixel as 0xAARRGGBB, each channel's bits at the top of its byte; 0 without pixels or for 1 byte a
// pixel. No bounds check.
std::uint32_t ReadPixelAsARGB8(const PIXELIMAGE* image, int x, int y);
int ReadPixelColor(PIXELIMAGE* image, int x, int y, int* red, int* green, int* blue, int* alpha);
int WritePixelColor(PIXELIMAGE* image, int x, int y, int red, int green, int blue, int alpha);

// Turns a DXT image into an A8R8G8B8 image in place (first level only); a plain image is left alone.
int DecodeDxtPixelImage(PIXELIMAGE* image);

int MirrorPixelImageHorizontally(PIXELIMAGE* image);
int RotatePixelImage180(PIXELIMAGE* image);

// Writes the area halved (1 x 1 stays) at (destX, destY); width and height must each be 1 or even.
int DownsamplePixelsByHalf(const PIXELFORMAT* format, void* destPixels, int destPitch, const void* srcPixels,
                           int srcPitch, int destX, int destY, int srcX, int srcY, int width, int height);

int BlitPixelImageRect(int srcX, int srcY, int width, int height, int destX, int destY, PIXELIMAGE* source,
                       PIXELIMAGE* dest);
int BlitPixelImage(int x, int y, PIXELIMAGE* source, PIXELIMAGE* dest);
// Right and bottom exclusive. Bilinear sampling when bilinear is 1, nearest otherwise.
int StretchBlitPixelImage(int srcLeft, int srcTop, int srcRight, int srcBottom, PIXELIMAGE* source,
                          int destLeft, int destTop, int destRight, int destBottom, PIXELIMAGE* dest,
                          int bilinear);

}  // namespace vorna
