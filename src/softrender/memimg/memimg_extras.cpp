/*
 * Derives two companions of a body's pixels from a view: a premultiplied plane, where each colour
 * channel is scaled by the pixel's alpha, and a run table, which packs every row into byte-sized
 * runs of skip, opaque or translucent pixels. Both walk the view's rows at the body's pitch.
 * ClassifyPixel decides each pixel's run kind from the body's palette flag, alpha flag and
 * transparent colour.
 */
#include "softrender/memimg/memimg_extras.h"

#include <cstring>

namespace vorna {

namespace {

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store32(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Each 8-bit channel is scaled by the top-byte alpha with a shift by 8. For example, 0x80FF0000
// has a = 128, so red becomes 255 * 128 >> 8 = 127 and the result is 0x807F0000.
std::uint32_t PremultiplyXrgb(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    const std::uint32_t b = (pixel & 0xFF) * a >> 8;
    const std::uint32_t g = (pixel >> 8 & 0xFF) * a >> 8;
    const std::uint32_t r = (pixel >> 16 & 0xFF) * a >> 8;
    return b | g << 8 | r << 16 | a << 24;
}

// Each field is multiplied in place and masked eight bits above its own position, so the final
// shift puts it back where it was. Full red 0xF800 at a = 128 gives 0x780000, then 0x7800 (red
// 15), and the alpha goes to bits 16-23, making 0x807800.
std::uint32_t PremultiplyRgb565(std::uint32_t color, std::uint32_t a) {
    const std::uint32_t scaled = ((color & 0xF800) * a & 0xF80000) | ((color & 0x07E0) * a & 0x7E000) |
                                 ((color & 0x001F) * a & 0x1F00);
    return scaled >> 8 | a << 16;
}

// The run kind of one pixel: skip, opaque, or (alpha images only) translucent.
std::uint8_t ClassifyPixel(const MEMIMGBASE& base, const std::uint8_t* pixel) {
    if (base.hasPalette) return *pixel == base.transparentColor ? RUN_SKIP : RUN_OPAQUE;
    if (base.hasAlpha) {
        // An RGB565 alpha pixel keeps its alpha in the byte after its 16 colour bits; an XRGB8888
        // pixel keeps it in the top byte.
        const std::uint8_t a = base.format == MEMIMG_XRGB8888 ? pixel[3] : pixel[2];
        if (a == 0) return RUN_SKIP;
        return a == 255 ? RUN_OPAQUE : RUN_TRANSLUCENT;
    }
    const std::uint32_t value = base.format == MEMIMG_XRGB8888 ? Load32(pixel) : Load16(pixel);
    return value == base.transparentColor ? RUN_SKIP : RUN_OPAQUE;
}

}  // namespace

void BuildPremultipliedPlane(const MEMIMG& view) {
    const MEMIMGBASE& base = *view.base;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* src = view.pixels + std::ptrdiff_t{y} * base.pitch;
        std::uint8_t* dst = view.premultiplied + std::ptrdiff_t{y} * base.pitch;
        for (int x = 0; x < view.width; ++x, src += 4, dst += 4) {
            if (base.format == MEMIMG_XRGB8888) {
                Store32(dst, PremultiplyXrgb(Load32(src)));
            } else {
                Store32(dst, PremultiplyRgb565(Load16(src), src[2]));
            }
        }
    }
}

void BuildRunTable(const MEMIMG& view) {
    const MEMIMGBASE& base = *view.base;
    const int pixelBytes = base.pixelFormat->bytesPerPixel;
    std::uint8_t* out = base.runTable;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* pixel = view.pixels + std::ptrdiff_t{y} * base.pitch;
        int x = 0;
        while (x < view.width) {
            const std::uint8_t kind = ClassifyPixel(base, pixel);
            int length = 0;
            do {
                ++length;
                ++x;
                pixel += pixelBytes;
            } while (x < view.width && length < kRunMaxLength && ClassifyPixel(base, pixel) == kind);
            *out++ = static_cast<std::uint8_t>(kind | (length - 1));
        }
        *out++ = RUN_LINE_END;
    }
}

}  // namespace vorna
