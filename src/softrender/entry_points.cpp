/*
 * Integer entry points for the software stretch, quad-map, fill and frame routines. Each builds
 * the rectangle, corner array or line array its routine takes from plain coordinates and always
 * returns 0, whatever the routine does. The float quad form truncates its coordinates and goes
 * through the integer form.
 */
#include <climits>

#include "core/string/numeric.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_fill.h"
#include "softrender/soft_line.h"
#include "softrender/soft_stretch.h"
#include "softrender/soft_triangle.h"

namespace vorna {

namespace {

// The last pixel before an exclusive edge; at the most negative int the edge itself (nothing lies
// before it, and the subtraction would overflow).
int LastBefore(int edge) {
    // With edge 10 the result is 9; INT_MIN is returned unchanged.
    return edge == INT_MIN ? edge : edge - 1;
}

}  // namespace

int StretchMemImgToTarget(MEMIMG* target, const MEMIMG* image, int x1, int y1, int x2, int y2,
                          int transparency, const MEMIMG* blendGraph) {
    // The corners go through in the order given, with no sorting.
    const INTRECT rect{x1, y1, x2, y2};
    StretchBlendBlitMemImg(target, image, &rect, transparency, blendGraph);
    return 0;
}

int MapMemImgQuadToTarget(MEMIMG* target, const MEMIMG* image, int xA, int yA, int xB, int yB, int xC, int yC,
                          int xD, int yD, int transparency, const MEMIMG* blendGraph) {
    // The texel corners are the size itself: the far edges map one past the last texel.
    const int w = image->width;
    const int h = image->height;
    // A takes texel (0,0), B (w,0), C (0,h) and D (w,h); for a 32×16 image D maps to (32,16).
    const SOFTVERTEX corners[4] = {{xA, yA, 0, 0}, {xB, yB, w, 0}, {xC, yC, 0, h}, {xD, yD, w, h}};
    RasterizeQuadMemImg(target, image, corners, transparency, blendGraph);
    return 0;
}

int MapMemImgQuadToTargetF(MEMIMG* target, const MEMIMG* image, float xA, float yA, float xB, float yB,
                           float xC, float yC, float xD, float yD, int transparency,
                           const MEMIMG* blendGraph) {
    // Each coordinate passes through TruncateFloatToInt, so both quad forms share one drawing
    // path.
    return MapMemImgQuadToTarget(target, image, TruncateFloatToInt(xA), TruncateFloatToInt(yA),
                                 TruncateFloatToInt(xB), TruncateFloatToInt(yB), TruncateFloatToInt(xC),
                                 TruncateFloatToInt(yC), TruncateFloatToInt(xD), TruncateFloatToInt(yD),
                                 transparency, blendGraph);
}

int FillBoxOnTarget(MEMIMG* target, int x1, int y1, int x2, int y2, std::uint32_t color) {
    const INTRECT rect{x1, y1, x2, y2};
    FillRectMemImg(target, &rect, color);
    return 0;
}

int FrameBoxOnTarget(MEMIMG* target, int x1, int y1, int x2, int y2, std::uint32_t color, int blendParam) {
    // x2 and y2 are exclusive, so the outline's right column and bottom row sit one inside them:
    // x1=2, x2=6 gives right = 5.
    const int right = LastBefore(x2);
    const int bottom = LastBefore(y2);
    // Top, right, bottom, then left; each line starts where the previous one ends, so the outline
    // closes.
    const SOFTLINE lines[4] = {{x1, y1, right, y1, color, blendParam},
                               {right, y1, right, bottom, color, blendParam},
                               {right, bottom, x1, bottom, color, blendParam},
                               {x1, bottom, x1, y1, color, blendParam}};
    PlotLinesMemImg(target, lines, 4);
    return 0;
}

}  // namespace vorna
