// Windows bitmaps. 4- and 8-bit palette, 24- and 32-bit images and run-length data become images of
// their own layout; every other layout is drawn into 24 bits.
#include <cstdint>
#include <cstring>

#include "core/log/log.h"
#include "graphics/image/image_layer.h"
#include "graphics/image/image_readers.h"
#include "graphics/image/image_signature.h"
#include "graphics/image/image_stream.h"
#include "graphics/pixel/dib_image.h"
#include "graphics/pixel/dib_rle.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kPixelOffsetField = 10;
constexpr int kMaskCount = 3;

// Holds the headers and the whole pixel area. ReadBmpImage frees data unless TakeRows has handed
// it to the image and cleared the pointer.
struct BMPDATA {
    DIBINFO info;
    std::uint8_t* data;  // everything from the pixel offset to the end of the file
    std::int64_t size;
};

// The file header gives the pixel offset, and the info header follows it at byte 14.
bool ReadHeaders(STREAMSOURCE* source, BMPDATA* bmp, std::uint32_t* pixelOffset) {
    std::uint8_t fileHeader[kFileHeaderSize];
    if (!ReadExactly(source, fileHeader, sizeof(fileHeader)) ||
        !IsBmpSignature(fileHeader, sizeof(fileHeader))) {
        return false;
    }
    *pixelOffset = Le32(fileHeader + kPixelOffsetField);
    if (!ReadExactly(source, &bmp->info.header, sizeof(bmp->info.header))) return false;
    const plat::BitmapInfoHeader& header = bmp->info.header;
    // Larger headers (with colour spaces) keep the same first 40 bytes; the colour table follows them.
    if (header.size < plat::kBitmapInfoHeaderSize) return false;
    // Palette images read colorsUsed entries when that is set and smaller than the full 2^bitCount
    // table, or the full table otherwise. 8 bits with colorsUsed 16 reads 16 entries, and the rest
    // stay as the zeroed BMPDATA left them.
    if (header.bitCount <= 8) {
        const std::uint32_t tableSize = 1u << header.bitCount;
        const std::uint32_t count =
            header.colorsUsed != 0 && header.colorsUsed < tableSize ? header.colorsUsed : tableSize;
        // Seeking past the whole info header skips the extra fields of any larger header.
        if (!SeekTo(source, kFileHeaderSize + std::int64_t{header.size}) ||
            !ReadExactly(source, bmp->info.colors, count * sizeof(PALETTEENTRY))) {
            return false;
        }
        // The fourth bytes are not colour: cleared, so that a palette entry compares equal to a key colour.
        for (PALETTEENTRY& entry : bmp->info.colors) entry.reserved = 0;
    } else if (header.compression == plat::BI_BITFIELDS) {
        // The three channel masks are read from just after the 40-byte header into the colour
        // storage.
        if (!SeekTo(source, kFileHeaderSize + plat::kBitmapInfoHeaderSize) ||
            !ReadExactly(source, bmp->info.colors, kMaskCount * sizeof(std::uint32_t))) {
            return false;
        }
    }
    return true;
}

bool ReadPixelData(STREAMSOURCE* source, std::uint32_t pixelOffset, BMPDATA* bmp) {
    // Seeking to 0 makes BytesLeft the whole file size.
    if (!SeekTo(source, 0)) return false;
    const std::int64_t fileSize = BytesLeft(source);
    // An offset past the end fails. Otherwise every byte from the offset to the end is read into
    // one buffer, whatever the header says the pixels need.
    if (fileSize < 0 || pixelOffset > fileSize || !SeekTo(source, pixelOffset)) return false;
    bmp->size = fileSize - pixelOffset;
    bmp->data = static_cast<std::uint8_t*>(AllocImageMemory(static_cast<std::size_t>(bmp->size)));
    return bmp->data && ReadExactly(source, bmp->data, static_cast<std::size_t>(bmp->size));
}

// Callback for the run-length decoder: it writes one palette index into the 8-bit image.
void PutIndex(void* context, int x, int y, int index) {
    const auto* image = static_cast<PIXELIMAGE*>(context);
    PixelAddress(image->pixels, image->pitch, x, y, 1)[0] = static_cast<std::uint8_t>(index);
}

void SetPalette(PIXELIMAGE* image, const DIBINFO& info, int entries) {
    MakeFormatPalette8(&image->format);
    std::memcpy(image->format.palette, info.colors, entries * sizeof(PALETTEENTRY));
}

bool AllocateIndexImage(PIXELIMAGE* image, int width, int height) {
    image->width = width;
    image->height = height;
    image->pitch = RoundedPitch(width, 1);
    // Zeroed, so pixels that no run reaches stay at index 0.
    image->pixels = AllocImageMemoryZeroed(static_cast<std::size_t>(image->pitch) * height);
    return image->pixels != nullptr;
}

int DecodeRunLength(const BMPDATA& bmp, int width, int height, bool topDown, PIXELIMAGE* image) {
    const plat::BitmapInfoHeader& header = bmp.info.header;
    const bool rle8 = header.compression == plat::BI_RLE8;
    // RLE8 needs 8-bit data and RLE4 needs 4-bit data.
    if (header.bitCount != (rle8 ? 8 : 4)) return -1;
    if (!AllocateIndexImage(image, width, height)) return -1;
    // Damaged data may cut run after run; one line tells of the file.
    if (DecodeDibRle(bmp.data, bmp.size, header.bitCount, width, height, topDown, RLESINK{image, PutIndex}))
        WriteLogText("ＢＭＰのランレングスデータが画像の範囲を超えていたので切り詰めました\n");
    SetPalette(image, bmp.info, rle8 ? kPaletteEntryCount : 16);
    return 0;
}

int UnpackNibbles(const BMPDATA& bmp, int width, int height, bool topDown, PIXELIMAGE* image) {
    const std::int64_t rowSize = DibRowSize(width, 4);
    // Every stored row must fit inside the data before anything is allocated.
    if (rowSize * height > bmp.size || !AllocateIndexImage(image, width, height)) return -1;
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the last row first.
        const std::uint8_t* row = bmp.data + (topDown ? y : height - 1 - y) * rowSize;
        std::uint8_t* out = PixelAddress(image->pixels, image->pitch, 0, y, 1);
        // The high nibble is the left pixel, so byte 0x3A gives index 3 and then index 10.
        for (int x = 0; x < width; ++x) out[x] = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    }
    SetPalette(image, bmp.info, 16);
    return 0;
}

// Looks only at the fourth byte of each pixel inside the image's width, never at row padding.
bool AllFourthBytesZero(const std::uint8_t* pixels, std::int64_t rowSize, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[y * rowSize + x * 4 + 3] != 0) return false;
        }
    }
    return true;
}

// 8, 24 and 32 bits: the stored rows are the image, turned top-down when needed.
int TakeRows(BMPDATA* bmp, int width, int height, bool topDown, PIXELIMAGE* image) {
    const int bitCount = bmp->info.header.bitCount;
    const std::int64_t rowSize = DibRowSize(width, bitCount);
    if (rowSize * height > bmp->size) return -1;
    std::uint8_t* pixels = bmp->data;
    // Bottom-up rows are copied in reverse order into a new buffer.
    if (!topDown) {
        pixels = static_cast<std::uint8_t*>(AllocImageMemory(static_cast<std::size_t>(rowSize * height)));
        if (!pixels) return -1;
        for (int y = 0; y < height; ++y) {
            std::memcpy(pixels + y * rowSize, bmp->data + (height - 1 - y) * rowSize,
                        static_cast<std::size_t>(rowSize));
        }
    } else {
        bmp->data = nullptr;  // the image keeps the read buffer
    }
    image->width = width;
    image->height = height;
    // The pitch stays the stored row size, padding included.
    image->pitch = static_cast<std::int32_t>(rowSize);
    image->pixels = pixels;
    if (bitCount == 8) {
        SetPalette(image, bmp->info, kPaletteEntryCount);
    } else if (bitCount == 24) {
        MakeFormatRGB24(&image->format);
    } else if (g_imageLayer.bmp32AlphaTest && AllFourthBytesZero(pixels, rowSize, width, height)) {
        MakeFormatXRGB8(&image->format);
    } else {
        MakeFormatARGB8(&image->format);
    }
    return 0;
}

int DecodePixels(BMPDATA* bmp, PIXELIMAGE* image) {
    const plat::BitmapInfoHeader& header = bmp->info.header;
    // A negative height means top-down rows. Widening to 64 bits keeps the negation of the
    // smallest int from overflowing.
    const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    if (header.width <= 0 || height == 0 || !IsImageSizeAllowed(header.width, height)) return -1;
    const int width = header.width;
    const int rows = static_cast<int>(height);
    const bool topDown = header.height < 0;
    const int bitCount = header.bitCount;
    if (header.compression == plat::BI_RLE8 || header.compression == plat::BI_RLE4) {
        return DecodeRunLength(*bmp, width, rows, topDown, image);
    }
    if (header.compression == plat::BI_RGB && bitCount == 4)
        return UnpackNibbles(*bmp, width, rows, topDown, image);
    if (header.compression == plat::BI_RGB && (bitCount == 8 || bitCount == 24 || bitCount == 32)) {
        return TakeRows(bmp, width, rows, topDown, image);
    }
    // Every other layout, such as 1 or 16 bits or bit-field masks, is drawn into 24 bits; that
    // call reports success as 1.
    return RenderDibTo24Bit(&bmp->info, bmp->data, bmp->size, image) == 1 ? 0 : -1;
}

}  // namespace

int ReadBmpImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    BMPDATA bmp{};
    std::uint32_t pixelOffset = 0;
    int result = -1;
    if (ReadHeaders(source, &bmp, &pixelOffset) && ReadPixelData(source, pixelOffset, &bmp)) {
        result = DecodePixels(&bmp, image);
    }
    // Freed on every path; it is null when TakeRows gave the buffer to the image.
    FreeTrackedMemory(bmp.data);
    // On failure, any pixels a decoder left are freed and the image is cleared, so a caller gets
    // either a whole image or an empty one.
    if (result != 0) {
        if (image->pixels) FreeTrackedMemory(image->pixels);
        std::memset(image, 0, sizeof(*image));
    }
    return result;
}

}  // namespace vorna
