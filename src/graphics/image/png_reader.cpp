// PNG images over libpng, read through the engine's stream operations. libpng reports errors by a
// long jump back into this reader; everything the read allocated lives in a record outside the
// jumping frame, so the way back releases it all. libpng prints nothing: its errors end the read and
// its warnings are dropped.
#include <png.h>

#include <cstdint>
#include <cstring>

#include "graphics/image/image_readers.h"
#include "graphics/image/image_stream.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

constexpr std::size_t kChunkMemoryLimit = 8 * 1024 * 1024;
constexpr png_uint_32 kChunkCacheLimit = 1000;

struct PNGBINDING {
    STREAMSOURCE* source;
    std::int64_t bytesLeft;
};

struct PNGREAD {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    std::uint8_t* pixels = nullptr;
    PNGBINDING binding{};
};

[[noreturn]] void JumpOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnorePngWarning(png_structp, png_const_charp) {}

void ReadPngBytesFromStream(png_structp png, png_bytep buffer, png_size_t length) {
    auto* binding = static_cast<PNGBINDING*>(png_get_io_ptr(png));
    if (binding->bytesLeft < static_cast<std::int64_t>(length) ||
        !ReadExactly(binding->source, buffer, length)) {
        png_error(png, "Read Error");
    }
    binding->bytesLeft -= static_cast<std::int64_t>(length);
}

void AttachStreamToPngReader(png_structp png, PNGBINDING* binding, STREAMSOURCE* source) {
    binding->source = source;
    binding->bytesLeft = BytesLeft(source);
    png_set_read_fn(png, binding, ReadPngBytesFromStream);
}

struct PNGLAYOUT {
    int colorType;
    bool expanded;
    int channels;
    png_size_t rowBytes;
};

PNGLAYOUT RequestTransforms(png_structp png, png_infop info) {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) {
        png_set_packing(png);
        png_set_packswap(png);
    }
    const bool expanded = (colorType == PNG_COLOR_TYPE_GRAY && bitDepth <= 8) || transparency;
    if (expanded) png_set_expand(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return PNGLAYOUT{colorType, expanded, png_get_channels(png, info), png_get_rowbytes(png, info)};
}

void SetPngFormat(png_structp png, png_infop info, const PNGLAYOUT& layout, PIXELFORMAT* format) {
    const bool grey =
        layout.colorType == PNG_COLOR_TYPE_GRAY || layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE && !layout.expanded) {
        MakeFormatPalette8(format);
        std::memset(format->palette, 0, sizeof(format->palette));
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        for (int i = 0; i < count && i < kPaletteEntryCount; ++i) {
            format->palette[i] = PALETTEENTRY{palette[i].blue, palette[i].green, palette[i].red, 0};
        }
    } else if (!grey) {
        if (layout.channels == 4) {
            MakeFormatARGB8(format);
        } else {
            MakeFormatRGB24(format);
        }
    } else if (layout.channels == 1) {
        MakeFormatGray8(format);
    } else {
        // Grey and alpha bytes: the grey serves as red, green and blue, and the alpha is kept.
        MakeFormatFromMasks(format, 16, 0x00FF, 0x00FF, 0x00FF, 0xFF00, 0, 0, 0);
    }
}

// The pixels need the header, the palette, its transparency and the image data alone. libpng's own bound
// on a chunk's size only warns, and it sets aside the whole declared length of a text, suggested palette,
// calibration, scale or Exif chunk before reading any of it; a chunk passed over is read through a small
// buffer instead, so a length claiming more than the file holds runs out of data before it costs memory.
void PassOverUnusedChunks(png_structp png) {
    constexpr int kEveryChunkButThoseDecoded = -1;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, kEveryChunkButThoseDecoded);
}

// Runs inside the recovery point: any libpng error leaves through a long jump.
int DecodePng(PNGREAD* read, STREAMSOURCE* source, PIXELIMAGE* image) {
    png_structp png = read->png;
    png_infop info = read->info;
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    png_set_chunk_malloc_max(png, kChunkMemoryLimit);
    png_set_chunk_cache_max(png, kChunkCacheLimit);
    PassOverUnusedChunks(png);
    AttachStreamToPngReader(png, &read->binding, source);
    png_set_sig_bytes(png, 0);
    png_read_info(png, info);
    const PNGLAYOUT layout = RequestTransforms(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    read->rows = static_cast<png_bytep*>(AllocImageMemory(sizeof(png_bytep) * height));
    read->pixels = static_cast<std::uint8_t*>(AllocImageMemory(layout.rowBytes * height));
    if (!read->rows || !read->pixels) return -1;
    for (png_uint_32 y = 0; y < height; ++y) read->rows[y] = read->pixels + y * layout.rowBytes;
    png_read_image(png, read->rows);
    png_read_end(png, nullptr);
    SetPngFormat(png, info, layout, &image->format);
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = static_cast<std::int32_t>(layout.rowBytes);
    image->pixels = read->pixels;
    read->pixels = nullptr;
    return 0;
}

int DecodePngWithRecovery(PNGREAD* read, STREAMSOURCE* source, PIXELIMAGE* image) {
    if (setjmp(png_jmpbuf(read->png))) return -1;
    return DecodePng(read, source, image);
}

}  // namespace

int ReadPngImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    PNGREAD read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
    if (!read.png) return -1;
    read.info = png_create_info_struct(read.png);
    const int result = read.info ? DecodePngWithRecovery(&read, source, image) : -1;
    png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
    FreeTrackedMemory(read.rows);
    FreeTrackedMemory(read.pixels);
    if (result != 0) std::memset(image, 0, sizeof(*image));
    return result;
}

}  // namespace vorna
