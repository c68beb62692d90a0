// The life of a pixel image: allocation, size of its data, release.
#include "softrender/pixel/pixel_image.h"

#include <cstring>

#include "core/memory/tracked_memory.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

// The record is filled in even when it is refused, with pixels null. The call returns -1 when the
// size is refused or the allocation fails.
int CreatePixelImage(int width, int height, const PIXELFORMAT* format, PIXELIMAGE* image) {
    image->format = *format;
    image->width = width;
    image->height = height;
    image->pitch = RoundedPitch(width, format->bytesPerPixel);
    image->mipLevels = 0;
    image->pixels = nullptr;
    // The size check runs before pitch × height is allocated.
    if (!IsImageSizeAllowed(width, height)) return -1;
    image->pixels =
        AllocImageMemory(static_cast<std::size_t>(image->pitch) * static_cast<std::size_t>(height));
    return image->pixels ? 0 : -1;
}

int CreatePixelImageARGB8(int width, int height, PIXELIMAGE* image) {
    MakeFormatARGB8(&image->format);
    // CreatePixelImage reads the format through its pointer while it writes image->format; this
    // local copy keeps the two apart.
    const PIXELFORMAT format = image->format;
    return CreatePixelImage(width, height, &format, image);
}

int CreatePixelImageXRGB8(int width, int height, PIXELIMAGE* image) {
    MakeFormatXRGB8(&image->format);
    const PIXELFORMAT format = image->format;
    return CreatePixelImage(width, height, &format, image);
}

std::int64_t ComputePixelImageSize(const PIXELIMAGE* image) {
    // Kinds beyond DXT5 give -1.
    if (image->format.kind > PIXELKIND_DXT5) return -1;
    return ComputeMipChainSize(image->format.kind, image->width, image->height, image->pitch,
                               image->mipLevels);
}

int FreePixelImage(PIXELIMAGE* image) {
    if (image->pixels) FreeTrackedMemory(image->pixels);
    // Zeroing the record leaves pixels null, so a second call frees nothing; the same holds for a
    // zero-initialised image that was never created.
    std::memset(image, 0, sizeof(*image));
    return 0;
}

int ZeroPixelImageRect(PIXELIMAGE* image, int x, int y, int width, int height) {
    const int bytes = image->format.bytesPerPixel;
    auto* row = static_cast<std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(y) * image->pitch +
                static_cast<std::ptrdiff_t>(x) * bytes;
    // Each row steps by pitch, and only width × bytes are zeroed, so the row padding is left
    // untouched.
    for (int i = 0; i < height; ++i, row += image->pitch) {
        std::memset(row, 0, static_cast<std::size_t>(width) * bytes);
    }
    return 0;
}

}  // namespace vorna
