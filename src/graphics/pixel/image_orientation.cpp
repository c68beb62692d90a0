// Mirroring and turning images in place.
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

bool IsPlainPixelSize(int bytes) {
    return bytes >= 1 && bytes <= 4;
}

void SwapPixels(std::uint8_t* a, std::uint8_t* b, int bytes) {
    std::uint8_t temp[4];
    std::memcpy(temp, a, bytes);
    std::memcpy(a, b, bytes);
    std::memcpy(b, temp, bytes);
}

void ReverseRow(std::uint8_t* row, int width, int bytes) {
    for (int i = 0; i < width / 2; ++i) SwapPixels(row + i * bytes, row + (width - 1 - i) * bytes, bytes);
}

}  // namespace

int MirrorPixelImageHorizontally(PIXELIMAGE* image) {
    if (image->width == 0 || image->height == 0) return -1;
    // Block data has no rows of pixels to reverse; its pitch of 0 would make every row the first.
    if (IsDxtKind(image->format)) return -1;
    const int bytes = image->format.bytesPerPixel;
    if (!IsPlainPixelSize(bytes)) return 0;
    for (int y = 0; y < image->height; ++y) {
        ReverseRow(PixelAddress(image->pixels, image->pitch, 0, y, bytes), image->width, bytes);
    }
    return 0;
}

int RotatePixelImage180(PIXELIMAGE* image) {
    if (IsDxtKind(image->format)) return -1;
    const int bytes = image->format.bytesPerPixel;
    if (!IsPlainPixelSize(bytes)) return 0;
    const int width = image->width;
    const int height = image->height;
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = PixelAddress(image->pixels, image->pitch, 0, y, bytes);
        std::uint8_t* bottom = PixelAddress(image->pixels, image->pitch, 0, height - 1 - y, bytes);
        for (int x = 0; x < width; ++x) SwapPixels(top + x * bytes, bottom + (width - 1 - x) * bytes, bytes);
    }
    // The middle row of an odd height turns about its own centre.
    if (height % 2 == 1)
        ReverseRow(PixelAddress(image->pixels, image->pitch, 0, height / 2, bytes), width, bytes);
    return 0;
}

}  // namespace vorna
