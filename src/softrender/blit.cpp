// The frame of BlendBlitMemImg: checks, clipping, per-call preparation and the dispatch to a group,
// a blend case and a leaf.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "softrender/blit_frame.h"
#include "softrender/draw_bounds.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"
#include "softrender/soft_blit.h"

namespace vorna {

namespace {

void Dispatch(const BLITFRAME& f, const MEMIMGBASE& src, BlendCase blendCase, const LEAFFEATURES& features) {
    if (src.format == MEMIMG_XRGB8888) {
        if (src.hasPalette) {
            BlitXrgbFromPalette(f, blendCase, features);
        } else {
            BlitXrgbFromDirect(f, blendCase, features);
        }
    } else if (src.hasPalette) {
        BlitRgb565FromPalette(f, blendCase, features);
    } else {
        BlitRgb565FromDirect(f, blendCase, features);
    }
}

// Whether the memory spans of the visible source and destination rows meet (views of one body).
bool AreasOverlap(const BLITFRAME& f, std::size_t rowBytes) {
    const auto span = [&](const std::uint8_t* first, std::ptrdiff_t skip) {
        const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(rowBytes) + skip;
        const std::uint8_t* last = first + pitch * (f.height - 1);
        return std::pair{std::min(first, last), std::max(first, last) + rowBytes};
    };
    const auto [dstLow, dstHigh] = span(f.dst, f.dstSkip);
    const auto [srcLow, srcHigh] = span(f.src, f.srcSkip);
    return std::less<>{}(dstLow, srcHigh) && std::less<>{}(srcLow, dstHigh);
}

// Only the opaque blit without features moves whole rows (in an order safe for overlapping rows); every
// other leaf reads source pixels one by one as it writes.
bool CopiesWholeRows(const MEMIMGBASE& src, BlendCase blendCase, const LEAFFEATURES& features) {
    return blendCase == CASE_OPAQUE && !features.transparency && !features.blendGraph && !features.bright &&
           !features.sourceAlpha && !src.hasPalette;
}

// Points the frame's source at a copy of its visible rows, made at the source's pitch so that the frame's
// skips still hold. False when the copy cannot be made.
bool DetachSource(BLITFRAME* f, const MEMIMGBASE& src, MEMIMG* copy) {
    if (CreateMemImg(copy, f->width, f->height, src.pitch, 0, src.format, 0, 0, 0, nullptr) != 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(f->width) * src.pixelFormat->bytesPerPixel;
    for (int y = 0; y < f->height; ++y) {
        std::memcpy(copy->pixels + std::ptrdiff_t{y} * src.pitch, f->src + std::ptrdiff_t{y} * src.pitch,
                    rowBytes);
    }
    f->src = copy->pixels;
    return true;
}

}  // namespace

bool TakesRunTablePath(const MEMIMG& src, int transparency, int width, int height) {
    return transparency == 1 && src.base->runTableValid == 1 && src.base->runTable != nullptr &&
           width == src.width && height == src.height && IsWholeBodyView(src);
}

void CopyVisibleRows(const BLITFRAME& f, int pixelBytes) {
    const std::size_t rowBytes = static_cast<std::size_t>(f.width) * pixelBytes;
    std::ptrdiff_t dstPitch = static_cast<std::ptrdiff_t>(rowBytes) + f.dstSkip;
    std::ptrdiff_t srcPitch = static_cast<std::ptrdiff_t>(rowBytes) + f.srcSkip;
    // A view may be drawn onto another view of its own body; only then may rows overlap.
    const bool overlap = AreasOverlap(f, rowBytes);
    std::uint8_t* d = f.dst;
    const std::uint8_t* s = f.src;
    // Whole rows of both images back to back are one block: one copy, which the C library may do with
    // its large-copy form.
    if (!overlap && f.dstSkip == 0 && f.srcSkip == 0) {
        std::memcpy(d, s, rowBytes * static_cast<std::size_t>(f.height));
        return;
    }
    // Rows of one body share its pitch: with the destination past the source they go bottom-up, so each
    // source row is read before a destination row covers it.
    if (overlap && std::greater<>{}(d, s)) {
        d += dstPitch * (f.height - 1);
        s += srcPitch * (f.height - 1);
        dstPitch = -dstPitch;
        srcPitch = -srcPitch;
    }
    for (int y = 0; y < f.height; ++y, d += dstPitch, s += srcPitch) {
        if (overlap) {
            std::memmove(d, s, rowBytes);
        } else {
            std::memcpy(d, s, rowBytes);
        }
    }
}

void BlendBlitMemImg(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparency,
                     const MEMIMG* blendGraph) {
    if (dest->base == nullptr || src->base == nullptr) return;
    const MEMIMGBASE& dstBase = *dest->base;
    const MEMIMGBASE& srcBase = *src->base;
    if (srcBase.format != dstBase.format || dstBase.hasPalette || dstBase.hasAlpha) return;
    if (srcBase.format != MEMIMG_RGB565 && srcBase.format != MEMIMG_XRGB8888) return;
    if (blendGraph != nullptr &&
        (blendGraph->base == nullptr || blendGraph->width < src->width || blendGraph->height < src->height)) {
        return;
    }

    INTRECT visible{x, y, PinToInt(std::int64_t{x} + src->width), PinToInt(std::int64_t{y} + src->height)};
    const INTRECT bounds = DrawBounds(*dest);
    ClipRectangle(&visible, &bounds);
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    if (width == 0 || height == 0) return;

    const int param = CurrentBlendParam();
    const BlendCase blendCase = ChooseBlendCase(g_softDrawState.blendMode, param, srcBase.hasPalette != 0);
    if (blendCase == CASE_NOTHING) return;

    // Offsets of the first visible pixel inside the source, which also index the blend graph.
    const std::int64_t dx = std::int64_t{visible.left} - x;
    const std::int64_t dy = std::int64_t{visible.top} - y;
    const int srcBytes = srcBase.pixelFormat->bytesPerPixel;
    const int dstBytes = dstBase.pixelFormat->bytesPerPixel;

    BLITFRAME f{};
    f.width = width;
    f.height = height;
    f.dst = dest->pixels + std::int64_t{dstBase.pitch} * visible.top + std::int64_t{dstBytes} * visible.left;
    f.dstSkip = dstBase.pitch - std::int64_t{dstBytes} * width;
    f.src = src->pixels + std::int64_t{srcBase.pitch} * dy + srcBytes * dx;
    f.srcSkip = srcBase.pitch - std::int64_t{srcBytes} * width;
    if (blendGraph != nullptr) {
        f.graph = blendGraph->pixels + std::int64_t{blendGraph->base->pitch} * dy + dx;
        f.graphSkip = blendGraph->base->pitch - std::int64_t{width};
    }
    f.key = srcBase.transparentColor;
    f.palette = srcBase.palette;
    f.brightColor = g_softDrawState.brightColor;
    f.mmx = IsSoftMmxOn();
    f.pixel = PreparePixelParams(param, g_softDrawState.brightColor);

    const bool sourceAlpha = srcBase.hasAlpha == 1 && !srcBase.hasPalette;
    const LEAFFEATURES features{blendGraph != nullptr, IsBrightOn(g_softDrawState.brightColor), sourceAlpha,
                                transparency != 0};
    // A view drawn onto an overlapping view of its own body.
    MEMIMG detached{};
    if (AreasOverlap(f, static_cast<std::size_t>(width) * srcBytes) &&
        !CopiesWholeRows(srcBase, blendCase, features) && !DetachSource(&f, srcBase, &detached)) {
        return;
    }
    if (TakesRunTablePath(*src, transparency, width, height)) {
        f.runs = srcBase.runTable;
        BlitByRunTable(f, srcBase, blendCase, features);
    } else {
        Dispatch(f, srcBase, blendCase, features);
    }
    ReleaseMemImg(&detached);
}

}  // namespace vorna
