// Conversions between pixel images and device-independent bitmaps. Layouts a pixel format can describe
// are used as they are (or copied); everything else is drawn into 24 bits.
#include <cstdint>
#include <cstring>

#include "graphics/pixel/dib_image.h"
#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// Bytes per pixel of the 24-bit layout that bitmaps are written in and drawn into.
constexpr int kRgb24Bytes = 3;

// True only for 24-bit pixels with red in the high byte, the layout a 24-bit BI_RGB bitmap stores,
// so those pixels can be shared or copied unchanged.
bool IsRgb24Layout(const PIXELFORMAT& f) {
    return f.bitDepth == 24 && f.redMask == 0x00FF0000 && f.greenMask == 0x0000FF00 &&
           f.blueMask == 0x000000FF;
}

// Allocates zeroed memory of destPitch per row and copies rowBytes of each source row, so the
// padding past rowBytes stays zero. Returns null when allocation fails.
void* CopyRows(const void* source, int sourcePitch, int destPitch, int rowBytes, int height) {
    auto* pixels =
        static_cast<std::uint8_t*>(AllocImageMemoryZeroed(static_cast<std::size_t>(destPitch) * height));
    if (!pixels) return nullptr;
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * destPitch,
                    static_cast<const std::uint8_t*>(source) + static_cast<std::ptrdiff_t>(y) * sourcePitch,
                    static_cast<std::size_t>(rowBytes));
    }
    return pixels;
}

// The format of a top-down bitmap that is used without drawing; false when it must be drawn.
bool DescribeDirectly(const DIBINFO* info, PIXELFORMAT* format) {
    const plat::BitmapInfoHeader& header = info->header;
    // A positive height stores rows bottom-up, which this path does not describe, so such bitmaps
    // are drawn.
    if (header.height >= 0) return false;
    const int bitCount = header.bitCount;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    if (header.compression == plat::BI_BITFIELDS) {
        std::uint32_t masks[3];
        // With BI_BITFIELDS the colour entries begin with the red, green and blue masks, read here
        // as raw words.
        std::memcpy(masks, info->colors, sizeof(masks));
        MakeFormatFromMasks(format, bitCount, masks[0], masks[1], masks[2], 0, 0, 0, 0);
        RecomputeUnusedMask(format);
        return true;
    }
    if (header.compression != plat::BI_RGB) return false;
    // A 16-bit BI_RGB bitmap is 5-5-5. A 32-bit BI_RGB bitmap returns true with the format
    // untouched, and the caller turns that case down.
    if (bitCount == 16) MakeFormatFromMasks(format, 16, 0x7C00, 0x03E0, 0x001F, 0, 0, 0, 0);
    if (bitCount == 24) MakeFormatRGB24(format);
    return true;
}

}  // namespace

int ConvertPixelImageToDib(const PIXELIMAGE* image, DIBINFO* info, void** bits, int copy, int force24) {
    // Block-compressed images have no bitmap layout, so they are refused.
    if (IsDxtKind(image->format)) return -1;
    std::memset(&info->header, 0, sizeof(info->header));
    info->header.size = plat::kBitmapInfoHeaderSize;
    info->header.width = image->width;
    // The negative height makes a top-down bitmap that matches the image's row order.
    info->header.height = -image->height;
    info->header.planes = 1;
    info->header.compression = plat::BI_RGB;
    const PIXELFORMAT& f = image->format;
    // Any one-byte-per-pixel image is written as an 8-bit palette bitmap unless force24 is set.
    if (f.bytesPerPixel == 1 && !force24) {
        info->header.bitCount = 8;
        std::memcpy(info->colors, f.palette, sizeof(info->colors));
        const int pitch = RoundedPitch(image->width, 1);
        // When the image's pitch differs from the bitmap's padded row size, the rows are copied
        // into new memory.
        if (copy == 1 || pitch != image->pitch) {
            *bits = CopyRows(image->pixels, image->pitch, pitch, image->width, image->height);
            return *bits ? 1 : -1;
        }
        *bits = image->pixels;
        return copy;
    }
    info->header.bitCount = 24;
    const int pitch = RoundedPitch(image->width, kRgb24Bytes);
    // Any other layout, or an explicit copy request, is converted into new 24-bit memory.
    if (!IsRgb24Layout(f) || copy == 1) {
        auto* pixels = AllocImageMemoryZeroed(static_cast<std::size_t>(pitch) * image->height);
        if (!pixels) return -1;
        PIXELFORMAT rgb24{};
        MakeFormatRGB24(&rgb24);
        const INTRECT rect{0, 0, image->width, image->height};
        ConvertAndCopyPixels(pixels, pitch, &rgb24, image->pixels, image->pitch, &f, nullptr, 0, nullptr, 0,
                             0, &rect, 0, 0, 0, DITHER_NONE, 0, 0, 0, 0);
        *bits = pixels;
        return 1;
    }
    // An RGB24 image whose pitch already matches is shared rather than copied.
    if (pitch == image->pitch) {
        *bits = image->pixels;
        return copy;
    }
    *bits = CopyRows(image->pixels, image->pitch, pitch, image->width * kRgb24Bytes, image->height);
    return *bits ? 1 : -1;
}

int ConvertDibToPixelImage(const DIBINFO* info, const void* bits, std::int64_t bitsSize, PIXELIMAGE* image,
                           int copy) {
    std::memset(image, 0, sizeof(*image));
    const plat::BitmapInfoHeader& header = info->header;
    const std::int64_t width = header.width;
    // The sign of the height gives the row order and its magnitude the row count. Taking it in 64
    // bits keeps the negation from overflowing.
    const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    PIXELFORMAT format{};
    // Layouts that cannot be described go to software drawing, which returns 1 or -1.
    if (!DescribeDirectly(info, &format)) return RenderDibTo24Bit(info, bits, bitsSize, image);
    if (header.compression == plat::BI_RGB && header.bitCount == 32) return -1;
    if (width <= 0 || !IsImageSizeAllowed(width, height) || !bits) return -1;
    const int pitch = RoundedPitch(width, format.bytesPerPixel);
    // Refuses bits shorter than the rows the header claims.
    if (static_cast<std::int64_t>(pitch) * height > bitsSize) return -1;
    image->format = format;
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = pitch;
    // Without a copy, the image borrows the caller's bits, which must then outlive it.
    if (copy != 1) {
        image->pixels = const_cast<void*>(bits);
        return copy;
    }
    image->pixels = CopyRows(bits, pitch, pitch, pitch, image->height);
    return image->pixels ? 1 : -1;
}

// The header is taken at its word for the data length: RLE data uses sizeImage, other data the row
// size times height. For example, width 10 at 24 bits gives ((240 + 7) / 8 + 3) / 4 * 4 = 32 bytes
// a row.
int ConvertDibToPixelImage(const DIBINFO* info, const void* bits, PIXELIMAGE* image, int copy) {
    const plat::BitmapInfoHeader& header = info->header;
    const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    const bool runLength = header.compression == plat::BI_RLE8 || header.compression == plat::BI_RLE4;
    const std::int64_t size =
        runLength ? header.sizeImage : DibRowSize(header.width, header.bitCount) * height;
    return ConvertDibToPixelImage(info, bits, size, image, copy);
}

}  // namespace vorna
