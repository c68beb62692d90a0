// Clipped and scaled copies between pixel images.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// Scaling runs in 16.16 fixed point: kFixedOne is 1.0, and kFractionMask keeps the fraction.
constexpr std::int64_t kFixedOne = 65536;
constexpr std::int64_t kFractionMask = 0xFFFF;
constexpr int kChannels = 4;

// Moves a negative start on one side to 0, shifting the other side and shrinking the length.
void ClipStart(int* from, int* to, int* length) {
    // With from = -3, to = 10 and length = 20, the result is to = 13, length = 17 and from = 0.
    if (*from < 0) {
        *to -= *from;
        *length += *from;
        *from = 0;
    }
}

// A rectangle passes only if it is non-empty and lies wholly inside the image, with right and
// bottom exclusive.
bool IsRectInside(const PIXELIMAGE* image, int left, int top, int right, int bottom) {
    return left >= 0 && left < image->width && right <= image->width && right > left && top >= 0 &&
           top < image->height && bottom <= image->height && bottom > top;
}

// Red, green, blue, alpha of a pixel; alpha is 255 where the format has none to report.
bool ReadChannels(PIXELIMAGE* image, int x, int y, int out[kChannels]) {
    int c[kChannels] = {0, 0, 0, 255};
    // When the read fails, out keeps whatever it held before.
    if (ReadPixelColor(image, x, y, &c[0], &c[1], &c[2], &c[3]) != 0) return false;
    std::copy(c, c + kChannels, out);
    return true;
}

// The pixel bytes of the two images meet (one image given as both ends, or two views of one buffer).
bool SharePixels(const PIXELIMAGE* a, const PIXELIMAGE* b) {
    const auto* aFirst = static_cast<const std::uint8_t*>(a->pixels);
    const auto* bFirst = static_cast<const std::uint8_t*>(b->pixels);
    const std::uint8_t* aEnd = aFirst + static_cast<std::ptrdiff_t>(a->pitch) * a->height;
    const std::uint8_t* bEnd = bFirst + static_cast<std::ptrdiff_t>(b->pitch) * b->height;
    // std::less<> orders pointers into unrelated buffers, where plain < does not. The two byte
    // ranges meet when each one starts before the other ends.
    return std::less<>{}(aFirst, bEnd) && std::less<>{}(bFirst, aEnd);
}

}  // namespace

int BlitPixelImageRect(int srcX, int srcY, int width, int height, int destX, int destY, PIXELIMAGE* source,
                       PIXELIMAGE* dest) {
    // Both images are decoded first, so pixels and pitch describe plain rows.
    if (DecodeDxtPixelImage(source) != 0 || DecodeDxtPixelImage(dest) != 0) return -1;
    // Negative source starts are clipped first, then negative destination starts. With srcX = -2,
    // destX = 5 and width = 10, the result is srcX = 0, destX = 7 and width = 8.
    ClipStart(&srcX, &destX, &width);
    ClipStart(&srcY, &destY, &height);
    ClipStart(&destX, &srcX, &width);
    ClipStart(&destY, &srcY, &height);
    // The width and height are then cut to the right and bottom edges of both images, so the
    // rectangle lies inside both as ConvertAndCopyPixels requires.
    width = std::min({width, dest->width - destX, source->width - srcX});
    height = std::min({height, dest->height - destY, source->height - srcY});
    // A rectangle clipped away entirely still counts as success.
    if (width <= 0 || height <= 0) return 0;
    const INTRECT rect{srcX, srcY, srcX + width, srcY + height};
    // The copy has no alpha image, no mirroring, no key colour and no dither, and the last
    // argument is 1.
    ConvertAndCopyPixels(dest->pixels, dest->pitch, &dest->format, source->pixels, source->pitch,
                         &source->format, nullptr, 0, nullptr, destX, destY, &rect, 0, 0, 0, DITHER_NONE, 0,
                         0, 0, 1);
    return 0;
}

int BlitPixelImage(int x, int y, PIXELIMAGE* source, PIXELIMAGE* dest) {
    return BlitPixelImageRect(0, 0, source->width, source->height, x, y, source, dest);
}

int StretchBlitPixelImage(int srcLeft, int srcTop, int srcRight, int srcBottom, PIXELIMAGE* source,
                          int destLeft, int destTop, int destRight, int destBottom, PIXELIMAGE* dest,
                          int bilinear) {
    if (!IsRectInside(source, srcLeft, srcTop, srcRight, srcBottom) ||
        !IsRectInside(dest, destLeft, destTop, destRight, destBottom)) {
        return -1;
    }
    const int srcWidth = srcRight - srcLeft;
    const int srcHeight = srcBottom - srcTop;
    const int destWidth = destRight - destLeft;
    const int destHeight = destBottom - destTop;
    // Equal sizes need no sampling and take the clipped copy.
    if (srcWidth == destWidth && srcHeight == destHeight) {
        return BlitPixelImageRect(srcLeft, srcTop, srcWidth, srcHeight, destLeft, destTop, source, dest);
    }
    if (SharePixels(source, dest)) {
        // Scaled pixels are read one by one after earlier ones were written: the source is read from a
        // copy of the whole image, which keeps the neighbours a bilinear read takes past the rectangle.
        if (DecodeDxtPixelImage(source) != 0) return -1;
        PIXELIMAGE copy{};
        int result = -1;
        if (CreatePixelImage(source->width, source->height, &source->format, &copy) == 0 &&
            BlitPixelImage(0, 0, source, &copy) == 0) {
            result = StretchBlitPixelImage(srcLeft, srcTop, srcRight, srcBottom, &copy, destLeft, destTop,
                                           destRight, destBottom, dest, bilinear);
        }
        FreePixelImage(&copy);
        return result;
    }
    // Copying 100 source pixels onto 200 gives stepX = 32768, half a source pixel per destination
    // pixel.
    const std::int64_t stepX = srcWidth * kFixedOne / destWidth;
    const std::int64_t stepY = srcHeight * kFixedOne / destHeight;
    int neighbours[4][kChannels] = {};
    std::int64_t posY = srcTop * kFixedOne;
    for (int row = 0; row < destHeight; ++row, posY += stepY) {
        std::int64_t posX = srcLeft * kFixedOne;
        for (int column = 0; column < destWidth; ++column, posX += stepX) {
            const int x = static_cast<int>(posX >> 16);
            const int y = static_cast<int>(posY >> 16);
            int c[kChannels] = {};
            if (bilinear != 1) {
                // With nearest sampling, a pixel that cannot be read leaves its destination pixel
                // unwritten.
                if (!ReadChannels(source, x, y, c)) continue;
            } else {
                // A neighbour past the right or bottom edge fails to read and keeps its previous
                // values, which start at zero.
                ReadChannels(source, x, y, neighbours[0]);
                ReadChannels(source, x + 1, y, neighbours[1]);
                ReadChannels(source, x, y + 1, neighbours[2]);
                ReadChannels(source, x + 1, y + 1, neighbours[3]);
                const std::int64_t fx = posX & kFractionMask;
                const std::int64_t fy = posY & kFractionMask;
                // The complements are taken from 0xFFFF. At fx = fy = 32768 the weights are 16383,
                // 16383, 16383 and 16384, summing to 65533, so four neighbours of 255 blend to
                // 254.
                const std::int64_t gx = kFractionMask - fx;
                const std::int64_t gy = kFractionMask - fy;
                const std::int64_t w00 = (gy * gx) >> 16;
                const std::int64_t w10 = (gy * fx) >> 16;
                const std::int64_t w01 = (fy * gx) >> 16;
                const std::int64_t w11 = (fy * fx) >> 16;
                for (int k = 0; k < kChannels; ++k) {
                    c[k] = static_cast<int>((w11 * neighbours[3][k] + w01 * neighbours[2][k] +
                                             w10 * neighbours[1][k] + w00 * neighbours[0][k]) >>
                                            16);
                }
            }
            // The write's result is not checked, so a failed write is skipped silently.
            WritePixelColor(dest, destLeft + column, destTop + row, c[0], c[1], c[2], c[3]);
        }
    }
    return 0;
}

}  // namespace vorna
