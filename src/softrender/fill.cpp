/*
 * Fills a rectangle of an XRGB8888 or RGB565 image with one colour under the current blend mode.
 * FillRectMemImg orders the rectangle's corners, clips them and picks a blend case. The opaque
 * case then stores the prepared colour as whole words. Every other case runs a SolidPixel loop
 * taken from a per-format table indexed by blend case.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "softrender/draw_bounds.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/rect_clip.h"
#include "softrender/soft_fill.h"
#include "softrender/solid_color.h"

namespace vorna {

namespace {

// The clipped target in bytes: first is its top-left pixel and pitch steps down one row.
struct FILLAREA {
    std::uint8_t* first;  // top-left pixel
    std::ptrdiff_t pitch;
    int width;
    int height;
};

template <int Case, int Format>
void FillArea(const FILLAREA& area, const PIXELPARAMS& pp, std::uint32_t color) {
    // Any format other than XRGB8888 is taken as 2 bytes per pixel; only RGB565 gets here besides
    // XRGB8888.
    constexpr int kBytes = Format == MEMIMG_XRGB8888 ? 4 : 2;
    std::uint8_t* row = area.first;
    for (int y = 0; y < area.height; ++y, row += area.pitch) {
        std::uint8_t* p = row;
        for (int x = 0; x < area.width; ++x, p += kBytes) SolidPixel<Case, Format>::Draw(pp, p, color);
    }
}

// The opaque fill stores whole 32-bit words: one pixel each at 32 bits, pairs at 16 bits with a last
// 16-bit store for an odd width.
template <int Format>
void FillOpaque(const FILLAREA& area, std::uint32_t color) {
    std::uint8_t* row = area.first;
    if constexpr (Format == MEMIMG_XRGB8888) {
        for (int y = 0; y < area.height; ++y, row += area.pitch) {
            for (int x = 0; x < area.width; ++x) Store32(row + 4 * x, color);
        }
    } else {
        // Colour 0x1234 becomes 0x12341234. With width 5 there are two pair stores, then a 16-bit
        // store at x = 4.
        const std::uint32_t pair = color | color << 16;
        for (int y = 0; y < area.height; ++y, row += area.pitch) {
            int x = 0;
            for (; x + 2 <= area.width; x += 2) Store32(row + 2 * x, pair);
            if (x < area.width) Store16(row + 2 * x, color);
        }
    }
}

using FillFunction = void (*)(const FILLAREA&, const PIXELPARAMS&, std::uint32_t);

template <int Format, std::size_t... C>
constexpr std::array<FillFunction, CASE_COUNT> MakeFillTable(std::index_sequence<C...>) {
    // Entry C is the loop for blend case C, so the table is indexed directly by a BlendCase value.
    return {&FillArea<static_cast<int>(C), Format>...};
}

constexpr auto kXrgbFills = MakeFillTable<MEMIMG_XRGB8888>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kRgb565Fills = MakeFillTable<MEMIMG_RGB565>(std::make_index_sequence<CASE_COUNT>{});

}  // namespace

void FillRectMemImg(MEMIMG* dest, const INTRECT* rect, std::uint32_t color) {
    // Without a base there are no pixels to fill.
    if (dest->base == nullptr) return;
    const MEMIMGBASE& base = *dest->base;
    // Palette and alpha images are never filled.
    if (base.hasPalette || base.hasAlpha) return;
    // A null rect fills the whole image. Otherwise min and max order the corners, so (10,5,2,8)
    // becomes (2,5,10,8).
    INTRECT area{0, 0, dest->width, dest->height};
    if (rect != nullptr) {
        area = INTRECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                       std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    }
    const INTRECT bounds = DrawBounds(*dest);
    ClipRectangle(&area, &bounds);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Empty after clipping to the draw bounds: nothing to write.
    if (width == 0 || height == 0) return;
    if (base.format != MEMIMG_XRGB8888 && base.format != MEMIMG_RGB565) return;

    const int param = CurrentBlendParam();
    const BlendCase blendCase = ChooseBlendCase(g_softDrawState.blendMode, param, false);
    // A blend case of nothing leaves the image as it is.
    if (blendCase == CASE_NOTHING) return;
    const int pixelBytes = base.pixelFormat->bytesPerPixel;
    // Byte offset of the top-left pixel: pitch 640, top 3, left 2 at 4 bytes gives 1928.
    const FILLAREA fill{
        dest->pixels + std::ptrdiff_t{base.pitch} * area.top + std::ptrdiff_t{pixelBytes} * area.left,
        base.pitch, width, height};
    // The colour is prepared once in the destination format and shared by both paths.
    const std::uint32_t solid = PrepareSolidColor(base.format, color, g_softDrawState.brightColor);
    if (blendCase == CASE_OPAQUE) {
        if (base.format == MEMIMG_XRGB8888) {
            FillOpaque<MEMIMG_XRGB8888>(fill, solid);
        } else {
            FillOpaque<MEMIMG_RGB565>(fill, solid);
        }
        return;
    }
    // Pixel parameters are needed only by the blended loops, so the opaque path returns before
    // this.
    const PIXELPARAMS pp = PreparePixelParams(param, g_softDrawState.brightColor);
    const auto& table = base.format == MEMIMG_XRGB8888 ? kXrgbFills : kRgb565Fills;
    table[blendCase](fill, pp, solid);
}

}  // namespace vorna
