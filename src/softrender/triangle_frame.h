// The set-up of one triangle (corner orders, texture gradients, edges) and the scan of its rows and
// spans that every triangle leaf shares. Positions, texture coordinates and slopes are fixed point with
// 18 fraction bits (one pixel or texel = 262144).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/blit_frame.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel_params.h"
#include "softrender/soft_triangle.h"

namespace vorna {

inline constexpr int kSubPixelShift = 18;
inline constexpr std::int64_t kSubPixelUnit = std::int64_t{1} << kSubPixelShift;
// Corner coordinates and texels the fixed-point format holds: -8192..8191; sources up to 8192 texels.
inline constexpr std::int32_t kCornerLimit = 8192;

// A fixed-point value converted to whole pixels, rounding toward zero (-2.5 pixels becomes -2).
constexpr std::int64_t ToWholePixels(std::int64_t value) {
    return value / kSubPixelUnit;
}

// The affine map from destination pixels to texels. The texture position of a span is computed afresh
// from the anchor, in 32-bit wrap-around arithmetic.
struct SOFTTEXMAP {
    std::int32_t anchorX;  // whole pixels
    std::int32_t anchorY;
    std::uint32_t anchorU;  // 14.18
    std::uint32_t anchorV;
    std::uint32_t dUdx;  // per pixel to the right
    std::uint32_t dVdx;
    std::uint32_t dUdy;  // per row downward
    std::uint32_t dVdy;
};

// One edge of a side. Edge positions are kept in 64 bits so that corners up to 16383 pixels apart
// still step exactly; within 8191 they equal the 32-bit form.
struct EDGEPART {
    std::int64_t startX;
    std::int64_t startY;  // row position where the part starts (read for the left side)
    std::int32_t rows;
    std::int64_t slope;  // x advance per row
};

// The left or right side of the triangle: one edge, or two when it holds the middle corner (upper first).
struct SOFTEDGE {
    EDGEPART parts[2];
    int partCount;
};

struct TRIANGLESHAPE {
    SOFTEDGE left;
    SOFTEDGE right;
    SOFTTEXMAP map;
};

// Orders the corners, computes the texture gradients and the edges. False when nothing is drawn:
// collinear or coincident corners, or a coordinate outside the fixed-point range.
bool SetUpTriangle(const SOFTVERTEX* corners, TRIANGLESHAPE* shape);

// Calls span(y, first x, pixel count) for every row of the triangle that meets the clip rectangle, cut
// to it. The rows run from the top corner's (converted) row; a side that runs out of rows on its last
// part ends the triangle, and the left side's second part starts again at its own start row.
template <class SpanFn>
inline void ScanTriangle(const TRIANGLESHAPE& shape, const INTRECT& clip, SpanFn span) {
    struct EDGESTATE {
        const SOFTEDGE* side;
        int part;
        std::int64_t x;
        std::int64_t slope;
        std::int32_t rowsLeft;
        void Enter(int index) {
            part = index;
            x = side->parts[index].startX;
            slope = side->parts[index].slope;
            rowsLeft = side->parts[index].rows;
        }
    };
    EDGESTATE left{&shape.left, 0, 0, 0, 0};
    EDGESTATE right{&shape.right, 0, 0, 0, 0};
    left.Enter(0);
    right.Enter(0);
    std::int64_t y = ToWholePixels(shape.left.parts[0].startY);
    for (;;) {
        if (y >= clip.top && y < clip.bottom) {
            const std::int64_t first = std::max<std::int64_t>(ToWholePixels(left.x), clip.left);
            const std::int64_t end = std::min<std::int64_t>(ToWholePixels(right.x) + 1, clip.right);
            if (first < end)
                span(static_cast<int>(y), static_cast<int>(first), static_cast<int>(end - first));
        }
        left.x += left.slope;
        right.x += right.slope;
        --left.rowsLeft;
        --right.rowsLeft;
        ++y;
        if (left.rowsLeft == 0) {
            if (left.part + 1 == shape.left.partCount) return;
            left.Enter(left.part + 1);
            y = ToWholePixels(shape.left.parts[left.part].startY);
        }
        if (right.rowsLeft == 0) {
            if (right.part + 1 == shape.right.partCount) return;
            right.Enter(right.part + 1);
        }
    }
}

// The per-call state of one triangle, prepared once and read by every leaf.
struct TRIANGLEFRAME {
    TRIANGLESHAPE shape;
    INTRECT clip;       // cut to the destination
    std::uint8_t* dst;  // destination pixels (top-left of the view)
    std::ptrdiff_t dstPitch;
    const std::uint8_t* src;  // source view pixels, null for a flat triangle
    std::ptrdiff_t srcPitch;
    std::uint32_t uLimit;  // source width and height in 14.18: texels at or beyond are skipped
    std::uint32_t vLimit;
    const std::uint8_t* graph;  // blend-graph pixels, null without a graph
    std::ptrdiff_t graphPitch;
    std::uint32_t key;    // transparent colour or index, compared with the widened texel
    const void* palette;  // first palette table of a palette source
    std::uint32_t color;  // the flat colour after draw-bright
    PIXELPARAMS pixel;
};

// Calls span(first destination pixel, its texture position u and v, pixel count) for every span of the
// triangle. The position is computed afresh from the map's anchor for each span.
template <int DstBytes, class SpanFn>
inline void ScanTextureSpans(const TRIANGLEFRAME& f, SpanFn span) {
    const SOFTTEXMAP m = f.shape.map;
    std::uint8_t* const dst = f.dst;
    const std::ptrdiff_t dstPitch = f.dstPitch;
    ScanTriangle(f.shape, f.clip, [&](int y, int first, int count) {
        const std::uint32_t dx = static_cast<std::uint32_t>(first) - static_cast<std::uint32_t>(m.anchorX);
        const std::uint32_t dy = static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(m.anchorY);
        span(dst + dstPitch * y + std::ptrdiff_t{DstBytes} * first, m.anchorU + m.dUdx * dx + m.dUdy * dy,
             m.anchorV + m.dVdx * dx + m.dVdy * dy, count);
    });
}

// Runs pixel(destination, texel, blend-graph byte) for every pixel of the triangle whose texel lies
// inside the source, row by row from left to right.
template <int SrcBytes, int DstBytes, bool BlendGraph, class PixelFn>
inline void ScanTexturedTriangle(const TRIANGLEFRAME& f, PixelFn pixel) {
    ScanTextureSpans<DstBytes>(f, [&f, &pixel](std::uint8_t* d, std::uint32_t u, std::uint32_t v, int count) {
        // Locals, not the frame's fields: the pixel stores may alias any byte, which would force a reload.
        const std::uint32_t dUdx = f.shape.map.dUdx;
        const std::uint32_t dVdx = f.shape.map.dVdx;
        const std::uint32_t uLimit = f.uLimit;
        const std::uint32_t vLimit = f.vLimit;
        const std::uint8_t* const src = f.src;
        const std::ptrdiff_t srcPitch = f.srcPitch;
        const std::uint8_t* const graph = f.graph;
        const std::ptrdiff_t graphPitch = f.graphPitch;
        for (int i = 0; i < count; ++i, d += DstBytes, u += dUdx, v += dVdx) {
            if (u >= uLimit || v >= vLimit) continue;
            const std::ptrdiff_t tx = u >> kSubPixelShift;
            const std::ptrdiff_t ty = v >> kSubPixelShift;
            const std::uint8_t* g = nullptr;
            if constexpr (BlendGraph) g = graph + graphPitch * ty + tx;
            pixel(d, src + srcPitch * ty + SrcBytes * tx, g);
        }
    });
}

// The flat colour with draw-bright applied as the textured groups apply it (floor(c * k / 255) per
// channel, whatever the bright colour): bytes 0 to 2 of a 32-bit colour, the channel values of a 16-bit
// one (cut to 16 bits first). The fourth byte is kept.
std::uint32_t BrightenFlatColor(int format, std::uint32_t color, const PIXELPARAMS& pp);

// The textured groups (destination format x palette or direct source) and the flat groups.
void DrawTexturedTriangle(const TRIANGLEFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                          const LEAFFEATURES& features);
void DrawFlatTriangle(const TRIANGLEFRAME& f, int format, BlendCase blendCase);

}  // namespace vorna
