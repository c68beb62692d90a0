// The set-up of one triangle (corner orders, texture gradients, edges) and the scan of its rows and
// spans that every triangle leaf shares. Positions, texture coordinates and slopes are fixed point with
// 18 fraction bits (one pixel or texel = 262144).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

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

// A fixed-point position converted to whole pixels, rounding down (-2.5 pixels becomes -3), so that a
// shape across the image's left edge covers the columns it covers inside.
constexpr std::int64_t ToWholePixels(std::int64_t value) {
    return value >> kSubPixelShift;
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
    std::int32_t topRow;  // the top corner's row, the first one drawn
};

// Orders the corners, computes the texture gradients and the edges. False when nothing is drawn:
// collinear or coincident corners, or a coordinate outside the fixed-point range.
bool SetUpTriangle(const SOFTVERTEX* corners, TRIANGLESHAPE* shape);

// The per-call state of one triangle, prepared once and read by every leaf.
struct TRIANGLEFRAME {
    TRIANGLESHAPE shape;
    // The triangle drawn next over an edge this one shares with it, or null: the pixels it draws are
    // left to it, so that the two draw each pixel once whatever the blend.
    const TRIANGLESHAPE* yieldTo;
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

// The rows of a triangle from the top corner's row down to the one above the bottom corner's, each
// with the first and last pixel of its span (both drawn; none when last < first).
class TriangleRows {
  public:
    explicit TriangleRows(const TRIANGLESHAPE& shape)
        : left_(shape.left), right_(shape.right), row_(shape.topRow) {}

    bool Done() const { return done_; }
    std::int64_t Row() const { return row_; }
    std::int64_t First() const { return ToWholePixels(left_.x); }
    std::int64_t Last() const { return ToWholePixels(right_.x); }

    // Both sides run out of rows on the bottom corner's row.
    void Advance() {
        ++row_;
        done_ = !left_.Step() || !right_.Step();
    }

  private:
    class Side {
      public:
        explicit Side(const SOFTEDGE& edge) : edge_(edge) { Enter(0); }

        // Moves one row down; false when the side has run out of rows on its last part.
        bool Step() {
            x += slope_;
            if (--rowsLeft_ > 0) return true;
            if (part_ + 1 == edge_.partCount) return false;
            Enter(part_ + 1);
            return true;
        }

        std::int64_t x = 0;

      private:
        void Enter(int index) {
            part_ = index;
            x = edge_.parts[index].startX;
            slope_ = edge_.parts[index].slope;
            rowsLeft_ = edge_.parts[index].rows;
        }

        const SOFTEDGE& edge_;
        int part_ = 0;
        std::int64_t slope_ = 0;
        std::int32_t rowsLeft_ = 0;
    };

    Side left_;
    Side right_;
    std::int64_t row_;
    bool done_ = false;
};

class SpanPieces;

// The triangle drawn next over a shared edge: its spans row by row as the scan goes down, and which of
// their pixels it draws (a textured one only those whose texel lies inside the source).
class NeighbourSpans {
  public:
    explicit NeighbourSpans(const TRIANGLEFRAME& f) : f_(f), rows_(*f.yieldTo) {}

    // The pieces of [first, end) on row y that it leaves undrawn. Rows are asked for top to bottom.
    SpanPieces PiecesOf(std::int64_t y, std::int64_t first, std::int64_t end);

    // Whether it draws pixel x of its span on row y, at the texture position its own scan computes there.
    bool Draws(std::int64_t x, std::int64_t y) const {
        if (f_.src == nullptr) return true;
        const SOFTTEXMAP& m = f_.yieldTo->map;
        const std::uint32_t dx = static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(m.anchorX);
        const std::uint32_t dy = static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(m.anchorY);
        return m.anchorU + m.dUdx * dx + m.dUdy * dy < f_.uLimit &&
               m.anchorV + m.dVdx * dx + m.dVdy * dy < f_.vLimit;
    }

  private:
    const TRIANGLEFRAME& f_;
    TriangleRows rows_;
};

// The pieces of one row's span left to draw, left to right: the whole span, or the span without the
// pixels a neighbour draws where their spans overlap.
class SpanPieces {
  public:
    SpanPieces(std::int64_t first, std::int64_t end)
        : at_(first), end_(end), overlapFrom_(end), overlapTo_(end) {}
    SpanPieces(std::int64_t first, std::int64_t end, std::int64_t overlapFrom, std::int64_t overlapTo,
               const NeighbourSpans* neighbour, std::int64_t y)
        : at_(first),
          end_(end),
          overlapFrom_(overlapFrom),
          overlapTo_(overlapTo),
          neighbour_(neighbour),
          y_(y) {}

    // The next piece, [*first, *end); false when none is left.
    bool Next(std::int64_t* first, std::int64_t* end) {
        while (InOverlap() && neighbour_->Draws(at_, y_)) ++at_;
        if (at_ >= end_) return false;
        *first = at_;
        if (at_ < overlapFrom_) {
            at_ = overlapFrom_;
        } else if (at_ >= overlapTo_) {
            at_ = end_;
        } else {
            while (InOverlap() && !neighbour_->Draws(at_, y_)) ++at_;
        }
        *end = at_;
        return true;
    }

  private:
    bool InOverlap() const { return at_ >= overlapFrom_ && at_ < overlapTo_; }

    std::int64_t at_;
    std::int64_t end_;
    std::int64_t overlapFrom_;  // empty (from = to = end) without a neighbour on the row
    std::int64_t overlapTo_;
    const NeighbourSpans* neighbour_ = nullptr;
    std::int64_t y_ = 0;
};

inline SpanPieces NeighbourSpans::PiecesOf(std::int64_t y, std::int64_t first, std::int64_t end) {
    while (!rows_.Done() && rows_.Row() < y) rows_.Advance();
    if (rows_.Done() || rows_.Row() != y) return SpanPieces(first, end);
    const std::int64_t from = std::max(first, rows_.First());
    const std::int64_t to = std::min(end, rows_.Last() + 1);
    if (from >= to) return SpanPieces(first, end);
    return SpanPieces(first, end, from, to, this, y);
}

// Calls span(y, first x, pixel count) for every row of the triangle that meets the clip rectangle, cut
// to it and to the pixels the neighbour it yields to leaves. Rows above the clip are stepped through.
template <class SpanFn>
inline void ScanTriangle(const TRIANGLEFRAME& f, SpanFn span) {
    const INTRECT& clip = f.clip;
    std::optional<NeighbourSpans> neighbour;
    if (f.yieldTo != nullptr) neighbour.emplace(f);
    for (TriangleRows rows(f.shape); !rows.Done(); rows.Advance()) {
        const std::int64_t y = rows.Row();
        if (y < clip.top) continue;
        if (y >= clip.bottom) return;
        const std::int64_t first = std::max<std::int64_t>(rows.First(), clip.left);
        const std::int64_t end = std::min<std::int64_t>(rows.Last() + 1, clip.right);
        if (first >= end) continue;
        SpanPieces pieces = neighbour ? neighbour->PiecesOf(y, first, end) : SpanPieces(first, end);
        for (std::int64_t from = 0, to = 0; pieces.Next(&from, &to);)
            span(static_cast<int>(y), static_cast<int>(from), static_cast<int>(to - from));
    }
}

// Calls span(first destination pixel, its texture position u and v, pixel count) for every span of the
// triangle. The position is computed afresh from the map's anchor for each span.
template <int DstBytes, class SpanFn>
inline void ScanTextureSpans(const TRIANGLEFRAME& f, SpanFn span) {
    const SOFTTEXMAP m = f.shape.map;
    std::uint8_t* const dst = f.dst;
    const std::ptrdiff_t dstPitch = f.dstPitch;
    ScanTriangle(f, [&](int y, int first, int count) {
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
