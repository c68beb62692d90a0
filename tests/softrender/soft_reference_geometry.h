// The reference model's stretched blit and triangles: which source pixel or texel each destination pixel
// shows, computed directly per pixel from the definitions (the engine steps counters and edges), with the
// per-pixel operations of soft_reference.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "soft_reference.h"

namespace softref {

// Source pixel shown by destination pixel d of an axis of size destSize over srcSize source pixels, or -1
// when the ratio is 0 or d lies past the source's last pixel (sizes beyond the 16.16 range only).
inline std::int64_t StretchedIndex(std::int64_t d, std::int64_t destSize, int srcSize, bool mirrored) {
    const std::int64_t ratio = (destSize << 16) / srcSize;
    if (ratio == 0) return -1;
    const std::int64_t index = d * 65536 / ratio;
    if (index >= srcSize) return -1;
    return mirrored ? srcSize - 1 - index : index;
}

// The expected result of StretchBlendBlitMemImg. Assumes the clip rectangle lies inside dest.
inline void Stretch(const State& st, MEMIMG& dest, const MEMIMG& src, const INTRECT& rect, int trans,
                    const MEMIMG* graph) {
    const bool mirrorX = rect.left > rect.right;
    const bool mirrorY = rect.top > rect.bottom;
    const std::int64_t left = std::min(rect.left, rect.right);
    const std::int64_t top = std::min(rect.top, rect.bottom);
    const std::int64_t width = std::int64_t{std::max(rect.left, rect.right)} - left;
    const std::int64_t height = std::int64_t{std::max(rect.top, rect.bottom)} - top;
    if (width == 0 || height == 0) return;
    if (width == src.width && height == src.height && !mirrorX && !mirrorY) {
        Blit(st, dest, src, static_cast<int>(left), static_cast<int>(top), trans, graph);
        return;
    }
    const MEMIMGBASE& db = *dest.base;
    const MEMIMGBASE& sb = *src.base;
    if (sb.format != db.format || db.hasPalette || db.hasAlpha) return;
    if (sb.format != vorna::MEMIMG_RGB565 && sb.format != vorna::MEMIMG_XRGB8888) return;
    if (src.width <= 0 || src.height <= 0) return;
    if (graph != nullptr && (graph->width < src.width || graph->height < src.height)) return;
    const Features f{ChooseOp(st.mode, st.param, sb.hasPalette != 0), graph != nullptr, BrightOn(st),
                     sb.hasAlpha != 0 && !sb.hasPalette, trans != 0, Loop::Stretch};
    if (f.op == Op::Nothing) return;
    for (std::int64_t y = std::max<std::int64_t>(top, st.clip.top);
         y < std::min<std::int64_t>(top + height, st.clip.bottom); ++y) {
        const std::int64_t sy = StretchedIndex(y - top, height, src.height, mirrorY);
        if (sy < 0) continue;
        for (std::int64_t x = std::max<std::int64_t>(left, st.clip.left);
             x < std::min<std::int64_t>(left + width, st.clip.right); ++x) {
            const std::int64_t sx = StretchedIndex(x - left, width, src.width, mirrorX);
            if (sx < 0) continue;
            DrawSourcePixel(st, f, PixelAt(dest, static_cast<int>(x), static_cast<int>(y)), src,
                            static_cast<int>(sx), static_cast<int>(sy), graph);
        }
    }
}

}  // namespace softref
