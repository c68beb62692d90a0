// Halving an area of 16- or 32-bit pixels, channel by channel, to build the next mip-map level.
#include <cstdint>

#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// The masks and shifts are held in the order red, green, blue, alpha.
struct CHANNELSET {
    std::uint32_t masks[4];
    int shifts[4];
};

// The average of count pixels (2 or 4), per channel; bits outside the channels become 0.
std::uint32_t AveragePixels(const CHANNELSET& channels, const std::uint32_t* pixels, int count,
                            int countShift) {
    std::uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        std::uint64_t sum = 0;
        // The sum is kept in 64 bits so that four channel values cannot overflow it.
        for (int i = 0; i < count; ++i) sum += (pixels[i] & channels.masks[c]) >> channels.shifts[c];
        // Shifting by countShift divides by 2 or 4 and truncates: four 5-bit reds of 31, 31, 30
        // and 30 sum to 122, and 122 >> 2 gives 30.
        result |= static_cast<std::uint32_t>(((sum >> countShift) << channels.shifts[c]) & channels.masks[c]);
    }
    return result;
}

}  // namespace

int DownsamplePixelsByHalf(const PIXELFORMAT* format, void* destPixels, int destPitch, const void* srcPixels,
                           int srcPitch, int destX, int destY, int srcX, int srcY, int width, int height) {
    // Each side must be positive and either 1 or even, so a width of 3 is refused.
    if ((width != 1 && width % 2 != 0) || (height != 1 && height % 2 != 0) || width <= 0 || height <= 0)
        return -1;
    const int bytes = format->bytesPerPixel;
    const bool supported = format->bitDepth == 16 || format->bitDepth == 32;
    // A 1 x 1 area copies its pixel unchanged. Other bit depths return 0 without writing anything.
    if (width == 1 && height == 1) {
        if (supported) {
            StorePixel(PixelAddress(destPixels, destPitch, destX, destY, bytes), bytes,
                       LoadPixel(PixelAddress(srcPixels, srcPitch, srcX, srcY, bytes), bytes));
        }
        return 0;
    }
    if (!supported) return -1;
    const CHANNELSET channels{{format->redMask, format->greenMask, format->blueMask, format->alphaMask},
                              {format->redShift, format->greenShift, format->blueShift, format->alphaShift}};
    // A single column or row averages only along the other axis.
    const int stepX = width == 1 ? 0 : 1;
    const int stepY = height == 1 ? 0 : 1;
    // A 4 x 1 area gives stepX = 1, stepY = 0, count = 2, countShift = 1 and outWidth = 2.
    const int count = (stepX + 1) * (stepY + 1);
    const int countShift = count == 4 ? 2 : 1;
    const int outWidth = width == 1 ? 1 : width / 2;
    const int outHeight = height == 1 ? 1 : height / 2;
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            const int sx = srcX + x * (stepX + 1);
            const int sy = srcY + y * (stepY + 1);
            std::uint32_t pixels[4];
            int n = 0;
            for (int dy = 0; dy <= stepY; ++dy) {
                for (int dx = 0; dx <= stepX; ++dx) {
                    pixels[n++] =
                        LoadPixel(PixelAddress(srcPixels, srcPitch, sx + dx, sy + dy, bytes), bytes);
                }
            }
            StorePixel(PixelAddress(destPixels, destPitch, destX + x, destY + y, bytes), bytes,
                       AveragePixels(channels, pixels, count, countShift));
        }
    }
    return 0;
}

}  // namespace vorna
