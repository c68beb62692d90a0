// The image layer's global switches: the user's image readers, the 32-bit BMP alpha test and the dither
// mode, with the start and end of the image system.
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

// An image reader: 0 when it recognised the data and filled the image. It never closes the source.
using IMAGEREADER = int (*)(STREAMSOURCE* source, PIXELIMAGE* image);

inline constexpr int kMaxUserImageReaders = 10;

struct IMAGELAYERSTATE {
    IMAGEREADER userReaders[kMaxUserImageReaders];
    std::int32_t userReaderCount;
    std::int32_t initialized;
    std::int32_t bmp32AlphaTest;
    std::int32_t ditherMode;
};

extern IMAGELAYERSTATE g_imageLayer;

int StartUpImageSystem();
int ShutDownImageSystem();

}  // namespace vorna
