// Drawing a bitmap of any supported layout into a 24-bit top-down image, the way a display driver puts
// a bitmap onto a 24-bit surface: palette indices become their colours, 16-bit and bit-field pixels are
// spread to 8 bits a channel, run-length data is decoded and skipped pixels stay black.
#include <cstdint>
#include <cstring>

#include "core/log/log.h"
#include "graphics/pixel/dib_image.h"
#include "graphics/pixel/dib_rle.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

constexpr int kRgb24Bytes = 3;

// Unpacks one channel given by a bit mask. shift is where the mask starts, and maximum is the
// largest value its width can hold, or 0 for an empty mask.
struct CHANNELSPREAD {
    std::uint32_t mask;
    int shift;
    std::uint64_t maximum;

    explicit CHANNELSPREAD(std::uint32_t m) : mask(m), shift(MaskShift(m)), maximum(0) {
        const int width = MaskWidth(m);
        maximum = width == 0 ? 0 : (std::uint64_t{1} << width) - 1;
    }

    // The channel spread to 0..255; a channel without bits is 0.
    std::uint8_t Spread(std::uint32_t pixel) const {
        if (maximum == 0) return 0;
        const std::uint64_t value = ((pixel & mask) >> shift) & maximum;
        // For example, a 5-bit value of 16 gives 16 * 255 / 31 = 131.
        return static_cast<std::uint8_t>(value * 255 / maximum);
    }
};

// Only these bit-count and compression pairs are drawn; anything else is logged as a failure.
bool IsSupportedLayout(int bitCount, std::uint32_t compression) {
    switch (compression) {
        case plat::BI_RGB:
            return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                   bitCount == 32;
        case plat::BI_RLE8:
            return bitCount == 8;
        case plat::BI_RLE4:
            return bitCount == 4;
        case plat::BI_BITFIELDS:
            return bitCount == 16 || bitCount == 32;
        default:
            return false;
    }
}

// Bytes are stored blue, green, red, the order of the 24-bit result.
void StoreColor(std::uint8_t* p, const PALETTEENTRY& c) {
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
}

// Where the run-length decoder's pixels go: the rows of the 24-bit result and the palette the
// indices are looked up in.
struct RENDERTARGET {
    std::uint8_t* pixels;
    int pitch;
    const PALETTEENTRY* colors;
};

// Callback for DecodeDibRle. y already counts from the top, so it indexes result rows directly.
void PutRleColor(void* context, int x, int y, int index) {
    const auto* target = static_cast<const RENDERTARGET*>(context);
    StoreColor(target->pixels + static_cast<std::ptrdiff_t>(y) * target->pitch + x * kRgb24Bytes,
               target->colors[index]);
}

// Bit fields come from the first three colour words. Otherwise 16-bit pixels default to 5-5-5 and
// 32-bit pixels to 8-8-8.
void GetChannelMasks(const DIBINFO* info, std::uint32_t masks[3]) {
    if (info->header.compression == plat::BI_BITFIELDS) {
        std::memcpy(masks, info->colors, 3 * sizeof(std::uint32_t));
    } else if (info->header.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
}

void RenderRow(const DIBINFO* info, const std::uint8_t* source, std::uint8_t* dest, int width,
               const CHANNELSPREAD spread[3]) {
    const int bitCount = info->header.bitCount;
    for (int x = 0; x < width; ++x, dest += kRgb24Bytes) {
        if (bitCount <= 8) {
            const int bitPos = x * bitCount;
            // Palette pixels are packed from the high bits of each byte. For example, at 4 bits x
            // = 3 gives bitPos 12, byte 1 and shift 8 - 4 - 4 = 0, which is the low nibble.
            const int index = (source[bitPos / 8] >> (8 - bitCount - bitPos % 8)) & ((1 << bitCount) - 1);
            StoreColor(dest, info->colors[index]);
        } else if (bitCount == 24) {
            // 24-bit source bytes are already in blue, green, red order.
            std::memcpy(dest, source + x * 3, kRgb24Bytes);
        } else {
            const std::uint32_t pixel = LoadPixel(source + x * (bitCount / 8), bitCount / 8);
            // spread[0] is red, so it lands in the last of the three bytes.
            dest[0] = spread[2].Spread(pixel);
            dest[1] = spread[1].Spread(pixel);
            dest[2] = spread[0].Spread(pixel);
        }
    }
}

}  // namespace

std::int64_t DibRowSize(std::int64_t width, int bitCount) {
    // For example, width 5 at 4 bits: 20 bits round up to 3 bytes, which pad to 4.
    return ((width * bitCount + 7) / 8 + 3) / 4 * 4;
}

int RenderDibTo24Bit(const DIBINFO* info, const void* bits, std::int64_t bitsSize, PIXELIMAGE* image) {
    const plat::BitmapInfoHeader& header = info->header;
    const std::int64_t width = header.width;
    const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    const bool topDown = header.height < 0;
    const bool runLength = header.compression == plat::BI_RLE8 || header.compression == plat::BI_RLE4;
    const std::int64_t rowSize = DibRowSize(width, header.bitCount);
    const bool sizeOk = width > 0 && height > 0 && IsImageSizeAllowed(width, height);
    // Run-length data has no fixed size, so only uncompressed data is checked against bitsSize;
    // the decoder bounds its own reads.
    if (!sizeOk || !IsSupportedLayout(header.bitCount, header.compression) || !bits ||
        (!runLength && rowSize * height > bitsSize)) {
        return WriteLogText("ＤＩＢの作成に失敗しました3\n");
    }
    const int pitch = RoundedPitch(width, kRgb24Bytes);
    auto* pixels =
        static_cast<std::uint8_t*>(AllocImageMemoryZeroed(static_cast<std::size_t>(pitch) * height));
    if (!pixels)
        return WriteLogText("２４ビットカラー化したグラフィックを格納するメモリ領域の確保に失敗しました\n");

    const auto* source = static_cast<const std::uint8_t*>(bits);
    if (runLength) {
        RENDERTARGET target{pixels, pitch, info->colors};
        // Whether a run was cut at the edge does not matter here; a partial decode still yields an
        // image.
        DecodeDibRle(source, bitsSize, header.bitCount, static_cast<int>(width), static_cast<int>(height),
                     topDown, RLESINK{&target, PutRleColor});
    } else {
        std::uint32_t masks[3];
        GetChannelMasks(info, masks);
        const CHANNELSPREAD spread[3] = {CHANNELSPREAD(masks[0]), CHANNELSPREAD(masks[1]),
                                         CHANNELSPREAD(masks[2])};
        for (std::int64_t y = 0; y < height; ++y) {
            // Bottom-up bitmaps store the last image row first, so output row y reads stored row
            // height - 1 - y.
            const std::int64_t stored = topDown ? y : height - 1 - y;
            RenderRow(info, source + stored * rowSize, pixels + y * pitch, static_cast<int>(width), spread);
        }
    }
    std::memset(image, 0, sizeof(*image));
    MakeFormatRGB24(&image->format);
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = pitch;
    image->pixels = pixels;
    return 1;
}

}  // namespace vorna
