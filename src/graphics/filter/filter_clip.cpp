#include "graphics/filter/filter_clip.h"

#include <cstdint>

#include "softrender/rect/pinned_int.h"

namespace vorna {

namespace {

// A negative start moves the other coordinates along with it; the start becomes 0.
void ClampStart(int* start, int* alsoA, int* alsoB) {
    if (*start >= 0) return;
    *alsoA = PinToInt(std::int64_t{*alsoA} - *start);
    *alsoB = PinToInt(std::int64_t{*alsoB} - *start);
    *start = 0;
}

// Cuts the span [start, end) so that its result, divided by shrink, fits from destStart to destSize.
// The span left, or 0 and less when nothing is.
int FitSpan(int start, int* end, int destStart, int destSize, int shrink) {
    int length = *end - start;
    if (length <= 0) return 0;
    if (length / shrink + destStart > destSize) {
        length = (destSize - destStart) * shrink;
        *end = start + length;
    }
    return length;
}

}  // namespace

int ClipFilterRect(FILTERRECT* r, int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                   int shrink) {
    ClampStart(&r->x1, &r->blendX, &r->destX);
    ClampStart(&r->y1, &r->blendY, &r->destY);
    ClampStart(&r->destX, &r->blendX, &r->x1);
    ClampStart(&r->destY, &r->blendY, &r->y1);
    if (r->x2 <= r->x1 || r->y2 <= r->y1) return 0;
    if (r->x2 > sourceWidth) r->x2 = sourceWidth;
    if (r->y2 > sourceHeight) r->y2 = sourceHeight;
    if (r->x1 >= sourceWidth || r->y1 >= sourceHeight || r->x2 <= 0 || r->y2 <= 0) return 0;
    if (r->destX >= destWidth || r->destY >= destHeight) return 0;
    if (FitSpan(r->x1, &r->x2, r->destX, destWidth, shrink) <= 0) return 0;
    if (FitSpan(r->y1, &r->y2, r->destY, destHeight, shrink) <= 0) return 0;
    // A span narrower than the shrink leaves no whole result pixel.
    return (r->x2 - r->x1) / shrink > 0 && (r->y2 - r->y1) / shrink > 0 ? 1 : 0;
}

}  // namespace vorna
