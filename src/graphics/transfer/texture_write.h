// Writing converted pixels into one texture tile: level 0 over a rectangle with the edge texels repeated,
// or a whole mip chain built by halving.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"
#include "softrender/pixel/pixel_image.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

struct TEXTUREWRITE {
    plat::Direct3DTexture9* texture;
    std::int32_t textureWidth;
    std::int32_t textureHeight;
    std::int32_t usedWidth;  // the part of the texture the image covers
    std::int32_t usedHeight;
    std::int32_t mipLevels;
    INTRECT tileRect;   // in texels
    INTRECT imageRect;  // the matching rectangle of the image
    const PIXELIMAGE* image;
    const PIXELIMAGE* alphaImage;
    const PIXELFORMAT* textureFormat;
    std::uint32_t transparentColor;  // 0xRRGGBB
    std::int32_t blendGraph;
    std::int32_t colorKey;
    std::int32_t fromWorker;
};

// Converts the image rectangle into dest (texture format, from dest's top-left); pixels of the
// transparent colour become transparent when asked for, the texture has alpha and no alpha image is given.
int ConvertImageRect(const TEXTUREWRITE& write, void* dest, int destPitch);
int UploadImageToTextureRect(const TEXTUREWRITE& write);
int UploadImageToMipTexture(const TEXTUREWRITE& write);

}  // namespace vorna
