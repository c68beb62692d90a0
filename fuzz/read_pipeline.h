// What every image-reader fuzz target does with its input: read it from memory with one reader and, when
// the reader accepts it, decode DXT data, convert the whole image into A8R8G8B8 and mirror it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/file/stream.h"
#include "core/memory/tracked_memory.h"
#include "graphics/image/image_readers.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_copy.h"

namespace vorna::fuzz {

// Larger accepted images are only decoded, so that a run spends its time in the readers.
inline constexpr std::int64_t kMaxConvertedPixels = 1 << 22;

inline void ConvertAndMirror(PIXELIMAGE* image) {
    if (DecodeDxtPixelImage(image) != 0) return;
    if (std::int64_t{image->width} * image->height > kMaxConvertedPixels) return;
    PIXELIMAGE argb{};
    if (CreatePixelImageARGB8(image->width, image->height, &argb) == 0) {
        const INTRECT whole{0, 0, image->width, image->height};
        ConvertAndCopyPixels(argb.pixels, argb.pitch, &argb.format, image->pixels, image->pitch,
                             &image->format, nullptr, 0, nullptr, 0, 0, &whole, 0, 0, 0, 0, 0, 0, 0, 0);
        MirrorPixelImageHorizontally(&argb);
    }
    FreePixelImage(&argb);
    MirrorPixelImageHorizontally(image);
}

inline int RunReader(int (*reader)(STREAMSOURCE*, PIXELIMAGE*), const std::uint8_t* data, std::size_t size) {
    if (size > INT32_MAX) return 0;
    STREAMSOURCE source{*GetMemoryStreamOps(), OpenMemoryStream(data, static_cast<std::int32_t>(size))};
    if (source.stream == 0) return 0;
    PIXELIMAGE image{};
    if (reader(&source, &image) == 0) ConvertAndMirror(&image);
    FreePixelImage(&image);
    source.ops.close(source.stream);
    return 0;
}

}  // namespace vorna::fuzz
