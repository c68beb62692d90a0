// The frame of RasterizeTriangleMemImg and RasterizeQuadMemImg: acceptance, set-up, the per-call values
// and the choice of the textured or flat group.
#include <cstdint>

#include "softrender/draw_bounds.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/soft_triangle.h"
#include "softrender/triangle_frame.h"

namespace vorna {

namespace {

bool IsColorFormat(int format) {
    return format == MEMIMG_RGB565 || format == MEMIMG_XRGB8888;
}

// A source the fixed-point texel addresses reach, with a blend graph (when given) that covers it.
bool IsUsableSource(const MEMIMG& src, const MEMIMG* blendGraph) {
    if (src.width > kCornerLimit || src.height > kCornerLimit) return false;
    // The graph is indexed with the texel's own column and row, so it must cover at least the
    // source's width and height.
    return blendGraph == nullptr || (blendGraph->base != nullptr && blendGraph->width >= src.width &&
                                     blendGraph->height >= src.height);
}

void DrawTriangle(MEMIMG* dest, const MEMIMG* src, const SOFTVERTEX* corners, int transparent,
                  const MEMIMG* blendGraph, std::uint32_t color, const TRIANGLESHAPE* yieldTo) {
    if (dest->base == nullptr) return;
    const MEMIMGBASE& dstBase = *dest->base;
    // A source must have the destination's pixel format, because the textured leaves read texels
    // and write pixels under one Format parameter.
    if (src != nullptr && (src->base == nullptr || src->base->format != dstBase.format)) return;
    if (dstBase.hasPalette || dstBase.hasAlpha || !IsColorFormat(dstBase.format)) return;
    if (src != nullptr && !IsUsableSource(*src, blendGraph)) return;

    TRIANGLEFRAME f{};
    if (!SetUpTriangle(corners, &f.shape)) return;
    f.yieldTo = yieldTo;
    const bool palette = src != nullptr && src->base->hasPalette;
    const int param = CurrentBlendParam();
    const BlendCase blendCase = ChooseBlendCase(g_softDrawState.blendMode, param, palette);
    // A blend mode and parameter that change nothing end the call before any set-up of the
    // destination.
    if (blendCase == CASE_NOTHING) return;
    f.clip = DrawBounds(*dest);
    if (f.clip.left >= f.clip.right || f.clip.top >= f.clip.bottom) return;
    f.dst = dest->pixels;
    f.dstPitch = dstBase.pitch;
    f.pixel = PreparePixelParams(param, g_softDrawState.brightColor);
    if (src == nullptr) {
        // The flat colour is brightened once here rather than per pixel; for RGB565 only its low
        // 16 bits count.
        f.color = BrightenFlatColor(dstBase.format, color, f.pixel);
        DrawFlatTriangle(f, dstBase.format, blendCase);
        return;
    }

    const MEMIMGBASE& srcBase = *src->base;
    f.src = src->pixels;
    f.srcPitch = srcBase.pitch;
    // Example: a 64-texel-wide source gives uLimit 64 << 18 = 16777216, and every texture position
    // at or past it is skipped.
    f.uLimit = static_cast<std::uint32_t>(src->width) << kSubPixelShift;
    f.vLimit = static_cast<std::uint32_t>(src->height) << kSubPixelShift;
    if (blendGraph != nullptr) {
        f.graph = blendGraph->pixels;
        f.graphPitch = blendGraph->base->pitch;
    }
    f.key = srcBase.transparentColor;
    f.palette = srcBase.palette;
    // Source alpha counts only for a direct source with hasAlpha exactly 1; a palette source never
    // uses it.
    const LEAFFEATURES features{blendGraph != nullptr, IsBrightOn(g_softDrawState.brightColor),
                                srcBase.hasAlpha == 1 && !palette, transparent != 0};
    DrawTexturedTriangle(f, srcBase, blendCase, features);
}

}  // namespace

void RasterizeTriangleMemImg(MEMIMG* dest, const MEMIMG* src, const SOFTVERTEX* corners, int transparent,
                             const MEMIMG* blendGraph, std::uint32_t color) {
    DrawTriangle(dest, src, corners, transparent, blendGraph, color, nullptr);
}

void RasterizeQuadMemImg(MEMIMG* dest, const MEMIMG* src, const SOFTVERTEX* corners, int transparent,
                         const MEMIMG* blendGraph) {
    TRIANGLESHAPE second{};
    // Corners 1 to 3 form the second triangle, which shares the edge from corner 1 to corner 2
    // with the first; when it has a shape, the first leaves to it the pixels it draws, so none is
    // blended twice.
    const bool secondDrawn = SetUpTriangle(corners + 1, &second);
    DrawTriangle(dest, src, corners, transparent, blendGraph, 0, secondDrawn ? &second : nullptr);
    // Drawn last and yielding to nothing, it draws all its own pixels; a flat quad gets colour 0.
    DrawTriangle(dest, src, corners + 1, transparent, blendGraph, 0, nullptr);
}

}  // namespace vorna
