// The frame of StretchBlendBlitMemImg: mirroring, ratios, clipping with the start phase that keeps every
// visible pixel on the source pixel it shows unclipped, per-call preparation and the dispatch to a group.
#include <algorithm>
#include <cstdint>

#include "softrender/draw_bounds.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/rect_clip.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_stretch.h"
#include "softrender/stretch_frame.h"

namespace vorna {

namespace {

constexpr int kFixedShift = 16;

// One axis of the stretch after clipping: the ratio, the first source pixel shown, the destination pixels
// drawn and the counter's start value.
struct STRETCHAXIS {
    std::int64_t ratio;
    int first;           // first source pixel shown, counted in the drawing direction
    int count;           // destination pixels drawn
    std::int64_t start;  // counter start value
};

// The visible part [clipNear, clipFar) of the unclipped [edge, edge + size) for a source of srcSize
// pixels; false when nothing is drawn. Destination pixel d (from edge) shows source pixel
// floor(d * 65536 / ratio); pixels that would show one past the source's end (sizes beyond the 16.16
// range only) are not drawn.
bool MeasureAxis(std::int64_t edge, std::int64_t size, int srcSize, std::int64_t clipNear,
                 std::int64_t clipFar, STRETCHAXIS* axis) {
    axis->ratio = (size << kFixedShift) / srcSize;
    if (axis->ratio == 0) return false;
    const std::int64_t offset = clipNear - edge;
    const std::int64_t shown = (srcSize * axis->ratio + kStretchUnit - 1) >> kFixedShift;
    const std::int64_t count = std::min(clipFar - clipNear, shown - offset);
    if (count <= 0) return false;
    axis->first = static_cast<int>((offset << kFixedShift) / axis->ratio);
    axis->count = static_cast<int>(count);
    axis->start = axis->ratio - (offset << kFixedShift) % axis->ratio;
    return true;
}

}  // namespace

void StretchBlendBlitMemImg(MEMIMG* dest, const MEMIMG* src, const INTRECT* rect, int transparency,
                            const MEMIMG* blendGraph) {
    if (dest->base == nullptr || src->base == nullptr) return;
    const bool mirrorX = rect->left > rect->right;
    const bool mirrorY = rect->top > rect->bottom;
    INTRECT area{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                 std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    const std::int64_t dstW = std::int64_t{area.right} - area.left;
    const std::int64_t dstH = std::int64_t{area.bottom} - area.top;
    if (dstW == 0 || dstH == 0) return;
    if (dstW == src->width && dstH == src->height && !mirrorX && !mirrorY) {
        BlendBlitMemImg(dest, src, area.left, area.top, transparency, blendGraph);
        return;
    }

    const MEMIMGBASE& dstBase = *dest->base;
    const MEMIMGBASE& srcBase = *src->base;
    if (srcBase.format != dstBase.format || dstBase.hasPalette || dstBase.hasAlpha) return;
    if (srcBase.format != MEMIMG_RGB565 && srcBase.format != MEMIMG_XRGB8888) return;
    if (src->width <= 0 || src->height <= 0) return;
    if (blendGraph != nullptr &&
        (blendGraph->base == nullptr || blendGraph->width < src->width || blendGraph->height < src->height)) {
        return;
    }
    const int param = CurrentBlendParam();
    const BlendCase blendCase = ChooseBlendCase(g_softDrawState.blendMode, param, srcBase.hasPalette != 0);
    if (blendCase == CASE_NOTHING) return;

    INTRECT visible = area;
    const INTRECT bounds = DrawBounds(*dest);
    ClipRectangle(&visible, &bounds);
    STRETCHAXIS columns{};
    STRETCHAXIS rows{};
    if (!MeasureAxis(area.left, dstW, src->width, visible.left, visible.right, &columns) ||
        !MeasureAxis(area.top, dstH, src->height, visible.top, visible.bottom, &rows)) {
        return;
    }

    const int srcBytes = srcBase.pixelFormat->bytesPerPixel;
    const int dstBytes = dstBase.pixelFormat->bytesPerPixel;
    const int column = mirrorX ? src->width - 1 - columns.first : columns.first;
    const int row = mirrorY ? src->height - 1 - rows.first : rows.first;

    STRETCHFRAME f{};
    f.width = columns.count;
    f.height = rows.count;
    f.dst =
        dest->pixels + std::ptrdiff_t{dstBase.pitch} * visible.top + std::ptrdiff_t{dstBytes} * visible.left;
    f.dstPitch = dstBase.pitch;
    f.src = src->pixels + std::ptrdiff_t{srcBase.pitch} * row + std::ptrdiff_t{srcBytes} * column;
    f.srcColumnStep = mirrorX ? -srcBytes : srcBytes;
    f.srcRowStep = mirrorY ? -std::ptrdiff_t{srcBase.pitch} : srcBase.pitch;
    if (blendGraph != nullptr) {
        const std::ptrdiff_t graphPitch = blendGraph->base->pitch;
        f.graph = blendGraph->pixels + graphPitch * row + column;
        f.graphColumnStep = mirrorX ? -1 : 1;
        f.graphRowStep = mirrorY ? -graphPitch : graphPitch;
    }
    f.ratioX = columns.ratio;
    f.ratioY = rows.ratio;
    f.columnCounterStart = columns.start;
    f.rowCounterStart = rows.start;
    f.key = srcBase.transparentColor;
    f.palette = srcBase.palette;
    f.mmx = IsSoftMmxOn();
    f.pixel = PreparePixelParams(param, g_softDrawState.brightColor);

    const bool sourceAlpha = srcBase.hasAlpha == 1 && !srcBase.hasPalette;
    const LEAFFEATURES features{blendGraph != nullptr, IsBrightOn(g_softDrawState.brightColor), sourceAlpha,
                                transparency != 0};
    StretchGroup(f, srcBase, blendCase, features);
}

}  // namespace vorna
