// The reference model's stretched blit and triangles: which source pixel or texel each destination pixel
// shows, computed directly per pixel from the definitions (the engine steps counters and edges), with the
// per-pixel operations of soft_reference.h.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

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
    const Features f{ChooseOp(st.mode, st.param, sb.hasPalette != 0),
                     graph != nullptr,
                     BrightOn(st),
                     sb.hasAlpha != 0 && !sb.hasPalette,
                     trans != 0,
                     Loop::Stretch};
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

// ---- Triangles ----

struct Corner {
    int x;
    int y;
    int u;
    int v;
};

constexpr std::int64_t kUnit = 262144;  // one pixel or texel in 14.18

inline std::int64_t Whole(std::int64_t fixed) {
    return fixed >= 0 ? fixed / kUnit : -((-fixed + kUnit - 1) / kUnit);  // rounding down
}

// numerator * 262144 / d in double, truncated; outside the int range the most negative int.
inline std::uint32_t GradientOf(std::int64_t numerator, std::int64_t d) {
    const double g = static_cast<double>(numerator) * 262144.0 / static_cast<double>(d);
    if (!(g > -2147483649.0 && g < 2147483648.0)) return static_cast<std::uint32_t>(INT_MIN);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(g));
}

// Corner numbers sorted by key with the exchanges (0, 1), (0, 2), (1, 2), equal keys left in place.
inline std::array<int, 3> SortedCorners(const std::int64_t* key) {
    std::array<int, 3> o{0, 1, 2};
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        if (key[o[a]] > key[o[b]]) std::swap(o[a], o[b]);
    }
    return o;
}

// One side of the triangle as the x of each scanned row (14.18) and, for the left side, the row number.
struct Side {
    std::vector<std::int64_t> x;
    std::vector<std::int64_t> row;
};

// Appends the rows of an edge part: x = fromX + k * slope for k = 0 .. rows - 1, rows from firstRow on.
inline bool AddPart(Side& side, std::int64_t fromX, std::int64_t toX, std::int64_t rows,
                    std::int64_t firstRow) {
    if (rows <= 0) return false;
    const std::int64_t slope = (toX - fromX) / rows;
    for (std::int64_t k = 0; k < rows; ++k) {
        side.x.push_back(fromX + k * slope);
        side.row.push_back(firstRow + k);
    }
    return true;
}

// Calls visit(x, y, u, v) for every pixel the triangle covers inside the clip rectangle, u and v the
// texture position there (14.18, 32-bit wrap-around). Nothing for corners outside -8192..8191 or
// collinear ones.
template <class Visit>
inline void TrianglePixels(const State& st, const Corner* c, Visit visit) {
    std::int64_t X[3], Y[3], U[3], V[3];
    for (int i = 0; i < 3; ++i) {
        for (const int value : {c[i].x, c[i].y, c[i].u, c[i].v}) {
            if (value < -8192 || value > 8191) return;
        }
        X[i] = c[i].x * kUnit + kUnit / 2;
        Y[i] = c[i].y * kUnit + kUnit / 2;
        U[i] = c[i].u * kUnit;
        V[i] = c[i].v * kUnit;
    }
    const std::array<int, 3> xo = SortedCorners(X);
    const int p0 = xo[0];
    const std::int64_t dx1 = c[xo[1]].x - c[p0].x, dy1 = c[xo[1]].y - c[p0].y;
    const std::int64_t du1 = c[xo[1]].u - c[p0].u, dv1 = c[xo[1]].v - c[p0].v;
    const std::int64_t dx2 = c[xo[2]].x - c[p0].x, dy2 = c[xo[2]].y - c[p0].y;
    const std::int64_t du2 = c[xo[2]].u - c[p0].u, dv2 = c[xo[2]].v - c[p0].v;
    const std::int64_t d = dy1 * dx2 - dy2 * dx1;
    if (d == 0) return;
    const std::uint32_t dUdx = GradientOf(dy1 * du2 - dy2 * du1, d);
    const std::uint32_t dUdy = GradientOf(du1 * dx2 - dx1 * du2, d);
    const std::uint32_t dVdx = GradientOf(dy1 * dv2 - dy2 * dv1, d);
    const std::uint32_t dVdy = GradientOf(dv1 * dx2 - dv2 * dx1, d);
    const std::int64_t ax = Whole(X[p0]);
    const std::int64_t ay = Whole(Y[p0]);

    const std::array<int, 3> yo = SortedCorners(Y);
    const int t = yo[0], m = yo[1], b = yo[2];
    const std::int64_t firstRow = Whole(Y[t]);
    const auto rows = [&](int from, int to) { return std::int64_t{c[to].y} - c[from].y; };
    Side left, right;
    bool ok;
    if (Y[t] == Y[m]) {
        const int lt = X[t] <= X[m] ? t : m;
        const int rt = lt == t ? m : t;
        ok = AddPart(left, X[lt], X[b], rows(lt, b), firstRow) && AddPart(right, X[rt], X[b], rows(rt, b), 0);
    } else if (Y[m] == Y[b]) {
        const int lb = X[m] <= X[b] ? m : b;
        const int rb = lb == m ? b : m;
        ok = AddPart(left, X[t], X[lb], rows(t, lb), firstRow) && AddPart(right, X[t], X[rb], rows(t, rb), 0);
    } else {
        const double s1 = static_cast<double>(X[m] - X[t]) / (static_cast<double>(Y[m] - Y[t]) / kUnit);
        const double s2 = static_cast<double>(X[b] - X[t]) / (static_cast<double>(Y[b] - Y[t]) / kUnit);
        if (s1 < s2) {
            ok = AddPart(left, X[t], X[m], rows(t, m), firstRow) &&
                 AddPart(left, X[m], X[b], rows(m, b), Whole(Y[m])) &&
                 AddPart(right, X[t], X[b], rows(t, b), 0);
        } else {
            ok = AddPart(left, X[t], X[b], rows(t, b), firstRow) &&
                 AddPart(right, X[t], X[m], rows(t, m), 0) && AddPart(right, X[m] + 1, X[b], rows(m, b), 0);
        }
    }
    if (!ok) return;
    // The scan ends when either side runs out of rows.
    const std::size_t count = std::min(left.x.size(), right.x.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t y = left.row[i];
        if (y < st.clip.top || y >= st.clip.bottom) continue;
        const std::int64_t l = Whole(left.x[i]);
        const std::int64_t r = Whole(right.x[i]);
        for (std::int64_t x = std::max<std::int64_t>(l, st.clip.left); x <= r && x < st.clip.right; ++x) {
            const auto dx = static_cast<std::uint32_t>(x - ax);
            const auto dy = static_cast<std::uint32_t>(y - ay);
            visit(static_cast<int>(x), static_cast<int>(y),
                  static_cast<std::uint32_t>(U[p0]) + dUdx * dx + dUdy * dy,
                  static_cast<std::uint32_t>(V[p0]) + dVdx * dx + dVdy * dy);
        }
    }
}

// The flat colour after draw-bright, floor(c * k / 255) per channel whatever the bright colour.
inline std::uint32_t FlatColor(const State& st, int format, std::uint32_t color) {
    if (format == vorna::MEMIMG_RGB565) {
        Rgb16 v = Split16(color & 0xFFFF);
        for (int i = 0; i < 3; ++i) v.c[i] = v.c[i] * BrightByte(st, i) / 255;
        return Join16(v);
    }
    Rgb32 v = Split32(color);
    for (int i = 0; i < 3; ++i) v.c[i] = v.c[i] * BrightByte(st, i) / 255;
    return Join32(v);
}

// The expected result of RasterizeTriangleMemImg. Assumes the clip rectangle lies inside dest.
inline void Triangle(const State& st, MEMIMG& dest, const MEMIMG* src, const Corner* corners, int trans,
                     const MEMIMG* graph, std::uint32_t color) {
    const MEMIMGBASE& db = *dest.base;
    if (src != nullptr && src->base->format != db.format) return;
    if (db.hasPalette || db.hasAlpha) return;
    if (db.format != vorna::MEMIMG_RGB565 && db.format != vorna::MEMIMG_XRGB8888) return;
    if (src == nullptr) {
        const Op op = ChooseOp(st.mode, st.param, false);
        if (op == Op::Nothing) return;
        const std::uint32_t c = FlatColor(st, db.format, color);
        TrianglePixels(st, corners, [&](int x, int y, std::uint32_t, std::uint32_t) {
            SolidPixel(st, op, db.format, PixelAt(dest, x, y), c);
        });
        return;
    }
    const MEMIMGBASE& sb = *src->base;
    if (src->width > 8192 || src->height > 8192) return;
    if (graph != nullptr && (graph->width < src->width || graph->height < src->height)) return;
    const Features f{ChooseOp(st.mode, st.param, sb.hasPalette != 0),
                     graph != nullptr,
                     BrightOn(st),
                     sb.hasAlpha != 0 && !sb.hasPalette,
                     trans != 0,
                     Loop::Triangle};
    if (f.op == Op::Nothing) return;
    const auto uLimit = static_cast<std::uint32_t>(src->width) * 262144u;
    const auto vLimit = static_cast<std::uint32_t>(src->height) * 262144u;
    TrianglePixels(st, corners, [&](int x, int y, std::uint32_t u, std::uint32_t v) {
        if (u >= uLimit || v >= vLimit) return;
        DrawSourcePixel(st, f, PixelAt(dest, x, y), *src, static_cast<int>(u / 262144u),
                        static_cast<int>(v / 262144u), graph);
    });
}

}  // namespace softref
