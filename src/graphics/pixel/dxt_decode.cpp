// Decoding DXT1 to DXT5 block data into A8R8G8B8 pixels. Blocks that stick out past the right or bottom
// edge are decoded too and cut to the image, so every pixel of the result is defined.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

constexpr int kBlockPixels = kDxtBlockSide * kDxtBlockSide;

struct BLOCKCOLOR {
    std::uint32_t blue, green, red, alpha;
};

// Spreads 5-6-5 to 8 bits a channel. For example, green 32 gives 32 * 255 / 63 = 129.
BLOCKCOLOR ExpandR5G6B5(std::uint16_t c) {
    return BLOCKCOLOR{(c & 0x1Fu) * 255 / 31, ((c >> 5) & 0x3Fu) * 255 / 63, ((c >> 11) & 0x1Fu) * 255 / 31,
                      255};
}

// Weighted average of two colours, always opaque. Weights 2 and 1 give the colour a third of the
// way from a to b.
BLOCKCOLOR Mix(const BLOCKCOLOR& a, int weightA, const BLOCKCOLOR& b, int weightB) {
    const int total = weightA + weightB;
    return BLOCKCOLOR{(a.blue * weightA + b.blue * weightB) / total,
                      (a.green * weightA + b.green * weightB) / total,
                      (a.red * weightA + b.red * weightB) / total, 255};
}

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Read32(const std::uint8_t* p) {
    return LoadPixel(p, 4);
}
// Little-endian read of six bytes: the 3-bit alpha indices of 16 pixels.
std::uint64_t Read48(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 5; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}
// Little-endian read of the 16 four-bit explicit alpha values.
std::uint64_t Read64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// The 16 colours of an 8-byte colour block; threeColorRule allows DXT1's transparent form.
void DecodeColorBlock(const std::uint8_t* block, bool threeColorRule, BLOCKCOLOR out[kBlockPixels]) {
    const std::uint16_t c0 = Read16(block);
    const std::uint16_t c1 = Read16(block + 2);
    BLOCKCOLOR palette[4] = {ExpandR5G6B5(c0), ExpandR5G6B5(c1), {}, {}};
    // The four-colour form is used unless c0 <= c1 in DXT1; the other kinds always use four
    // colours.
    if (c0 > c1 || !threeColorRule) {
        palette[2] = Mix(palette[0], 2, palette[1], 1);
        palette[3] = Mix(palette[0], 1, palette[1], 2);
    } else {
        // DXT1's three-colour form: index 2 is the midpoint and index 3 is the same colour made
        // transparent.
        palette[2] = Mix(palette[0], 1, palette[1], 1);
        palette[3] = palette[2];
        palette[3].alpha = 0;
    }
    const std::uint32_t indices = Read32(block + 4);
    // Two bits per pixel, with pixel 0 in the lowest bits, row by row.
    for (int i = 0; i < kBlockPixels; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

void DecodeExplicitAlpha(const std::uint8_t* block, BLOCKCOLOR out[kBlockPixels]) {
    const std::uint64_t bits = Read64(block);
    for (int i = 0; i < kBlockPixels; ++i)
        out[i].alpha = static_cast<std::uint32_t>((bits >> (4 * i)) & 0xF) * 17;
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, BLOCKCOLOR out[kBlockPixels]) {
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::uint32_t ramp[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // When a0 > a1 there are six interpolated steps between the ends. For example, a0 = 255 and a1
    // = 0 give ramp[2] = 6 * 255 / 7 = 218.
    if (a1 < a0) {
        for (std::uint32_t i = 1; i <= 6; ++i) ramp[i + 1] = (i * a1 + (7 - i) * a0) / 7;
    } else {
        // Otherwise there are four steps plus a fixed 0 and 255. For example, a0 = 0 and a1 = 100
        // give ramp[2] = 20.
        for (std::uint32_t i = 1; i <= 4; ++i) ramp[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        ramp[6] = 0;
        ramp[7] = 255;
    }
    const std::uint64_t indices = Read48(block + 2);
    for (int i = 0; i < kBlockPixels; ++i) out[i].alpha = ramp[(indices >> (3 * i)) & 7];
}

// Premultiplied colour back to straight colour. A transparent pixel keeps the colour it was stored
// with, since dividing by its alpha means nothing.
void Unpremultiply(BLOCKCOLOR out[kBlockPixels]) {
    for (int i = 0; i < kBlockPixels; ++i) {
        BLOCKCOLOR& c = out[i];
        if (c.alpha == 0) continue;
        // For example, blue 64 at alpha 128 becomes 64 * 255 / 128 = 127.
        c.blue = (c.blue * 255 / c.alpha) & 0xFF;
        c.green = (c.green * 255 / c.alpha) & 0xFF;
        c.red = (c.red * 255 / c.alpha) & 0xFF;
    }
}

void DecodeBlock(int kind, const std::uint8_t* block, BLOCKCOLOR out[kBlockPixels]) {
    if (kind == PIXELKIND_DXT1) {
        DecodeColorBlock(block, true, out);
        return;
    }
    // In DXT2 to DXT5 the first 8 bytes hold alpha and the colour block follows them.
    DecodeColorBlock(block + 8, false, out);
    if (kind == PIXELKIND_DXT2 || kind == PIXELKIND_DXT3) {
        DecodeExplicitAlpha(block, out);
    } else {
        DecodeInterpolatedAlpha(block, out);
    }
    if (kind == PIXELKIND_DXT2 || kind == PIXELKIND_DXT4) Unpremultiply(out);
}

// columns and rows cut an edge block to the part that lies inside the image.
void StoreBlock(const BLOCKCOLOR colors[kBlockPixels], std::uint8_t* dest, int pitch, int columns, int rows) {
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* row = dest + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < columns; ++x) {
            const BLOCKCOLOR& c = colors[y * kDxtBlockSide + x];
            // Packed as A8R8G8B8, with blue in the lowest byte.
            StorePixel(row + x * 4, 4, c.blue | (c.green << 8) | (c.red << 16) | (c.alpha << 24));
        }
    }
}

}  // namespace

int DecodeDxtPixelImage(PIXELIMAGE* image) {
    const int kind = image->format.kind;
    // Images that are not DXT are left as they are and count as success.
    if (!IsDxtKind(image->format)) return 0;
    if (!IsImageSizeAllowed(image->width, image->height) || !image->pixels) return -1;
    // The output is tightly packed at 4 bytes a pixel.
    const int pitch = image->width * 4;
    auto* pixels =
        static_cast<std::uint8_t*>(AllocImageMemory(static_cast<std::size_t>(pitch) * image->height));
    if (!pixels) return -1;
    const int blockBytes = DxtBlockBytes(kind);
    const auto* block = static_cast<const std::uint8_t*>(image->pixels);
    for (int top = 0; top < image->height; top += kDxtBlockSide) {
        // Blocks are read in order, a row of blocks at a time. A block cut at an edge still uses
        // all its bytes.
        for (int left = 0; left < image->width; left += kDxtBlockSide, block += blockBytes) {
            BLOCKCOLOR colors[kBlockPixels];
            DecodeBlock(kind, block, colors);
            StoreBlock(colors, pixels + static_cast<std::ptrdiff_t>(top) * pitch + left * 4, pitch,
                       std::min(kDxtBlockSide, image->width - left),
                       std::min(kDxtBlockSide, image->height - top));
        }
    }
    // Only the top level is decoded, so the block data is freed and the mip level count is reset.
    FreeTrackedMemory(image->pixels);
    image->pixels = pixels;
    MakeFormatARGB8(&image->format);
    image->pitch = pitch;
    image->mipLevels = 0;
    return 0;
}

}  // namespace vorna
