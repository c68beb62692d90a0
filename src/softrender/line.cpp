/*
 * Draws one-colour lines into a software image. A segment is clipped against the image's draw
 * bounds with line coefficients from its unclipped end points, so every moved end point stays on
 * the original line. The clipped segment becomes a start address, a major and a minor byte step
 * and their lengths. An error-counter loop then stores pixels through a function picked by blend
 * case and destination format from tables built at compile time. The blend case, colour and pixel
 * parameters come from the global software draw state at call time.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/string/numeric.h"
#include "softrender/draw_bounds.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/soft_line.h"
#include "softrender/solid_color.h"

namespace vorna {

namespace {

// After ClipSegment the first end point lies inside the clip and the second may lie one pixel
// beyond it; StepLine never draws the second.
struct SEGMENT {
    int x1;
    int y1;
    int x2;
    int y2;
};

// x(y) = bx + kx * y and y(x) = by + ky * x through the unclipped end points; differences are taken in
// double precision so that far-apart end points cannot overflow.
struct LINECOEFFICIENTS {
    double kx;
    double bx;
    double ky;
    double by;

    int XAt(int y) const { return TruncateDoubleToInt(bx + kx * y); }
    int YAt(int x) const { return TruncateDoubleToInt(by + ky * x); }
};

LINECOEFFICIENTS ComputeCoefficients(const SEGMENT& s) {
    LINECOEFFICIENTS c{};
    const double dx = static_cast<double>(s.x2) - s.x1;
    const double dy = static_cast<double>(s.y2) - s.y1;
    // A horizontal segment gets kx 0, so XAt gives x1 for every y, and a vertical one gets ky 0.
    // Example: (0,0)-(10,5) gives kx 2, bx 0, ky 0.5, by 0.
    c.kx = s.y1 == s.y2 ? 0.0 : dx / dy;
    c.bx = s.x1 - c.kx * s.y1;
    c.ky = s.x1 == s.x2 ? 0.0 : dy / dx;
    c.by = s.y1 - c.ky * s.x1;
    return c;
}

// Moves the first end point inside the clip rectangle and the second to at most one pixel outside it,
// along the line. False when the segment cannot touch the rectangle.
bool ClipSegment(SEGMENT* s, const INTRECT& clip) {
    // Clip right and bottom are exclusive; a segment whose bounding box misses the rectangle is
    // rejected before any division.
    if (std::max(s->y1, s->y2) < clip.top || std::min(s->y1, s->y2) >= clip.bottom ||
        std::min(s->x1, s->x2) >= clip.right || std::max(s->x1, s->x2) < clip.left) {
        return false;
    }
    const LINECOEFFICIENTS c = ComputeCoefficients(*s);
    // All four moves read the same coefficients, taken from the unclipped points, so a point moved
    // on x and then on y stays on the original line.
    if (s->x1 < clip.left) {
        s->x1 = clip.left;
        s->y1 = c.YAt(clip.left);
    } else if (s->x1 >= clip.right) {
        s->x1 = clip.right - 1;
        s->y1 = c.YAt(clip.right - 1);
    }
    // The second end point goes one pixel past the edge because the loop stops before it, so the
    // pixel on the edge itself is still drawn.
    if (s->x2 < clip.left) {
        s->x2 = clip.left - 1;
        s->y2 = c.YAt(clip.left - 1);
    } else if (s->x2 >= clip.right) {
        s->x2 = clip.right;
        s->y2 = c.YAt(clip.right);
    }
    if (s->y1 < clip.top) {
        s->y1 = clip.top;
        s->x1 = c.XAt(clip.top);
    } else if (s->y1 >= clip.bottom) {
        s->y1 = clip.bottom - 1;
        s->x1 = c.XAt(clip.bottom - 1);
    }
    if (s->y2 < clip.top) {
        s->y2 = clip.top - 1;
        s->x2 = c.XAt(clip.top - 1);
    } else if (s->y2 >= clip.bottom) {
        s->y2 = clip.bottom;
        s->x2 = c.XAt(clip.bottom);
    }
    // Truncation in XAt and YAt can leave a coordinate just outside, so the clamps pin the first
    // point inside and the second within one pixel beyond each edge; this keeps the first pixel's
    // address inside the buffer.
    s->x1 = std::clamp(s->x1, clip.left, clip.right - 1);
    s->y1 = std::clamp(s->y1, clip.top, clip.bottom - 1);
    s->x2 = std::clamp(s->x2, clip.left - 1, clip.right);
    s->y2 = std::clamp(s->y2, clip.top - 1, clip.bottom);
    return true;
}

// The major axis is the one with the longer length and is stepped on every pixel; the minor step
// is taken when the error counter reaches the major length.
struct LINESTEPS {
    std::uint8_t* first;
    std::ptrdiff_t majorStep;
    std::ptrdiff_t minorStep;
    int majorLength;  // pixels visited
    int minorLength;
};

template <int Case, int Format>
void StepLine(const LINESTEPS& line, const PIXELPARAMS& pp, std::uint32_t color) {
    std::uint8_t* p = line.first;
    int error = 0;
    // Example: majorLength 4, minorLength 2 draws (0,0), (1,0), (2,1), (3,1), since the error goes
    // 2, 4 to 0, 2, 4 to 0.
    for (int i = 0; i < line.majorLength; ++i) {
        SolidPixel<Case, Format>::Draw(pp, p, color);
        error += line.minorLength;
        p += line.majorStep;
        if (error >= line.majorLength) {
            p += line.minorStep;
            error -= line.majorLength;
        }
    }
}

using LineFunction = void (*)(const LINESTEPS&, const PIXELPARAMS&, std::uint32_t);

// One StepLine instantiation per blend case, indexed by the BlendCase value.
template <int Format, std::size_t... C>
constexpr std::array<LineFunction, CASE_COUNT> MakeLineTable(std::index_sequence<C...>) {
    return {&StepLine<static_cast<int>(C), Format>...};
}

constexpr auto kXrgbLines = MakeLineTable<MEMIMG_XRGB8888>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kRgb565Lines = MakeLineTable<MEMIMG_RGB565>(std::make_index_sequence<CASE_COUNT>{});

}  // namespace

// Coordinates are relative to the view, whose top-left pixel is dest->pixels; the pixel at (x2,
// y2) is not drawn.
void PlotLineMemImg(MEMIMG* dest, int x1, int y1, int x2, int y2, std::uint32_t color) {
    if (dest->base == nullptr) return;
    const MEMIMGBASE& base = *dest->base;
    // A palette destination has one-byte pixels that a colour store would overrun.
    if (base.hasPalette || base.hasAlpha) return;
    const INTRECT clip = DrawBounds(*dest);
    if (clip.left == clip.right || clip.top == clip.bottom) return;
    SEGMENT s{x1, y1, x2, y2};
    if (!ClipSegment(&s, clip)) return;
    int dx = s.x2 - s.x1;
    int dy = s.y2 - s.y1;
    // Equal end points after clipping would give a major length of 0, so the call ends before any
    // blend state is read.
    if (dx == 0 && dy == 0) return;
    if (base.format != MEMIMG_XRGB8888 && base.format != MEMIMG_RGB565) return;

    const int pixelBytes = base.pixelFormat->bytesPerPixel;
    const std::ptrdiff_t xStep = dx < 0 ? -pixelBytes : pixelBytes;
    const std::ptrdiff_t yStep = dy < 0 ? -std::ptrdiff_t{base.pitch} : base.pitch;
    dx = std::abs(dx);
    dy = std::abs(dy);
    std::uint8_t* first =
        dest->pixels + std::ptrdiff_t{base.pitch} * s.y1 + std::ptrdiff_t{pixelBytes} * s.x1;
    // Taking the longer axis as major means each drawn pixel advances one step along it, so the
    // line has no gaps; when dx equals dy, x is major and the minor step follows every pixel.
    const LINESTEPS line =
        dx >= dy ? LINESTEPS{first, xStep, yStep, dx, dy} : LINESTEPS{first, yStep, xStep, dy, dx};

    const int param = CurrentBlendParam();
    const BlendCase blendCase = ChooseBlendCase(g_softDrawState.blendMode, param, false);
    // CASE_NOTHING means the current blend mode and parameter change nothing, so no pixel is
    // visited.
    if (blendCase == CASE_NOTHING) return;
    const std::uint32_t solid = PrepareSolidColor(base.format, color, g_softDrawState.brightColor);
    const PIXELPARAMS pp = PreparePixelParams(param, g_softDrawState.brightColor);
    const auto& table = base.format == MEMIMG_XRGB8888 ? kXrgbLines : kRgb565Lines;
    table[blendCase](line, pp, solid);
}

// Each line is clipped and blended on its own with the draw state current at the call; a count of
// 0 or less draws nothing.
void PlotLinesMemImg(MEMIMG* dest, const SOFTLINE* lines, int count) {
    for (int i = 0; i < count; ++i)
        PlotLineMemImg(dest, lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, lines[i].color);
}

}  // namespace vorna
