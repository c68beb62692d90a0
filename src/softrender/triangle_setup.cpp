// Triangle set-up: corners to fixed point, the two corner orders, the determinant and texture gradients,
// and the left and right sides with their edge parts.
#include <array>
#include <cstdint>
#include <utility>

#include "core/string/numeric.h"
#include "softrender/triangle_frame.h"

namespace vorna {

namespace {

constexpr std::int64_t kHalfPixel = kSubPixelUnit / 2;

struct FIXEDCORNERS {
    std::int64_t x[3];  // 14.18, the corner placed half a pixel right and down
    std::int64_t y[3];
    std::int64_t u[3];  // 14.18, no half-texel offset
    std::int64_t v[3];
    std::int64_t column[3];  // the corner's own column and row
    std::int64_t row[3];
};

bool FitsFixedPoint(std::int32_t value) {
    return value >= -kCornerLimit && value < kCornerLimit;
}

// Corner numbers ordered by key with compare-and-exchange on the positions (0, 1), (0, 2), (1, 2); equal
// keys are not exchanged, so the first entry is the lowest-numbered corner among the smallest keys.
std::array<int, 3> OrderBy(const std::int64_t (&key)[3]) {
    std::array<int, 3> order{0, 1, 2};
    const auto exchange = [&](int a, int b) {
        if (key[order[a]] > key[order[b]]) std::swap(order[a], order[b]);
    };
    exchange(0, 1);
    exchange(0, 2);
    exchange(1, 2);
    return order;
}

// numerator * 262144 / d in double precision, truncated toward zero; out-of-range results become the
// most negative int.
std::uint32_t Gradient(std::int64_t numerator, std::int64_t d) {
    const double value =
        static_cast<double>(numerator) * static_cast<double>(kSubPixelUnit) / static_cast<double>(d);
    return static_cast<std::uint32_t>(TruncateDoubleToInt(value));
}

// A part from x fromX, rows rows down to x toX; false for a part without rows.
bool MakePart(std::int64_t fromX, std::int64_t toX, std::int64_t rows, EDGEPART* part) {
    if (rows <= 0) return false;
    *part = EDGEPART{fromX, static_cast<std::int32_t>(rows), (toX - fromX) / rows};
    return true;
}

bool OnePart(SOFTEDGE* side, const FIXEDCORNERS& c, int from, int to) {
    side->partCount = 1;
    return MakePart(c.x[from], c.x[to], c.row[to] - c.row[from], &side->parts[0]);
}

// The gradients and anchor of the texture map, from the corners in x-order (the anchor first); false
// when the corners are collinear or coincide.
bool SetUpTextureMap(const FIXEDCORNERS& c, const std::array<int, 3>& xOrder, SOFTTEXMAP* map) {
    const int p0 = xOrder[0];
    const auto delta = [&](const std::int64_t(&value)[3], int p) {
        return (value[p] - value[p0]) / kSubPixelUnit;
    };
    const std::int64_t dx1 = delta(c.x, xOrder[1]);
    const std::int64_t dy1 = delta(c.y, xOrder[1]);
    const std::int64_t du1 = delta(c.u, xOrder[1]);
    const std::int64_t dv1 = delta(c.v, xOrder[1]);
    const std::int64_t dx2 = delta(c.x, xOrder[2]);
    const std::int64_t dy2 = delta(c.y, xOrder[2]);
    const std::int64_t du2 = delta(c.u, xOrder[2]);
    const std::int64_t dv2 = delta(c.v, xOrder[2]);
    const std::int64_t determinant = dy1 * dx2 - dy2 * dx1;
    if (determinant == 0) return false;
    map->dUdx = Gradient(dy1 * du2 - dy2 * du1, determinant);
    map->dUdy = Gradient(du1 * dx2 - dx1 * du2, determinant);
    map->dVdx = Gradient(dy1 * dv2 - dy2 * dv1, determinant);
    map->dVdy = Gradient(dv1 * dx2 - dv2 * dx1, determinant);
    map->anchorX = static_cast<std::int32_t>(c.column[p0]);
    map->anchorY = static_cast<std::int32_t>(c.row[p0]);
    map->anchorU = static_cast<std::uint32_t>(c.u[p0]);
    map->anchorV = static_cast<std::uint32_t>(c.v[p0]);
    return true;
}

// The sides of a triangle with top corner t, middle m and bottom b.
bool SetUpEdges(const FIXEDCORNERS& c, int t, int m, int b, TRIANGLESHAPE* shape) {
    if (c.y[t] == c.y[m]) {
        const int leftTop = c.x[t] <= c.x[m] ? t : m;
        return OnePart(&shape->left, c, leftTop, b) && OnePart(&shape->right, c, leftTop == t ? m : t, b);
    }
    if (c.y[m] == c.y[b]) {
        const int leftBottom = c.x[m] <= c.x[b] ? m : b;
        return OnePart(&shape->left, c, t, leftBottom) &&
               OnePart(&shape->right, c, t, leftBottom == m ? b : m);
    }
    // The x advance per row of the edges from the top to the middle and to the bottom corner tells on
    // which side the middle corner lies.
    const auto advance = [&](int to) {
        return static_cast<double>(c.x[to] - c.x[t]) /
               (static_cast<double>(c.y[to] - c.y[t]) / static_cast<double>(kSubPixelUnit));
    };
    SOFTEDGE* twoParts = &shape->right;
    SOFTEDGE* onePart = &shape->left;
    std::int64_t lowerStart = c.x[m] + 1;  // on the right, one unit right of the middle corner
    if (advance(m) < advance(b)) {
        std::swap(twoParts, onePart);
        lowerStart = c.x[m];
    }
    twoParts->partCount = 2;
    return OnePart(onePart, c, t, b) && MakePart(c.x[t], c.x[m], c.row[m] - c.row[t], &twoParts->parts[0]) &&
           MakePart(lowerStart, c.x[b], c.row[b] - c.row[m], &twoParts->parts[1]);
}

}  // namespace

bool SetUpTriangle(const SOFTVERTEX* corners, TRIANGLESHAPE* shape) {
    FIXEDCORNERS c{};
    for (int i = 0; i < 3; ++i) {
        const SOFTVERTEX& v = corners[i];
        if (!FitsFixedPoint(v.x) || !FitsFixedPoint(v.y) || !FitsFixedPoint(v.u) || !FitsFixedPoint(v.v)) {
            return false;
        }
        c.x[i] = std::int64_t{v.x} * kSubPixelUnit + kHalfPixel;
        c.y[i] = std::int64_t{v.y} * kSubPixelUnit + kHalfPixel;
        c.u[i] = std::int64_t{v.u} * kSubPixelUnit;
        c.v[i] = std::int64_t{v.v} * kSubPixelUnit;
        c.column[i] = v.x;
        c.row[i] = v.y;
    }
    if (!SetUpTextureMap(c, OrderBy(c.x), &shape->map)) return false;
    const std::array<int, 3> yOrder = OrderBy(c.y);
    shape->topRow = static_cast<std::int32_t>(c.row[yOrder[0]]);
    return SetUpEdges(c, yOrder[0], yOrder[1], yOrder[2], shape);
}

}  // namespace vorna
