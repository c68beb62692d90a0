// The dispatcher's clipping: a 100 x 50 source into an 80 x 40 destination, each case the request and the
// rectangle and positions it becomes (or nothing).
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "graphics/filter/filter_clip.h"

namespace vorna {

// Compared and printed whole in the table below.
static bool operator==(const FILTERRECT& a, const FILTERRECT& b) {
    // All eight fields must match, so a case also fails when only a blend or destination position
    // is off. The table's braces fill the fields in declaration order: x1, y1, x2, y2, blend x and
    // y, then destination x and y.
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.blendX == b.blendX &&
           a.blendY == b.blendY && a.destX == b.destX && a.destY == b.destY;
}

// Lets EXPECT_EQ print both rectangles by their positions when a case fails.
static std::ostream& operator<<(std::ostream& out, const FILTERRECT& r) {
    return out << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ") blend " << r.blendX << ","
               << r.blendY << " dest " << r.destX << "," << r.destY;
}

namespace {

// The source graph's size. A request is cut so that x2 stays within 100 and y2 within 50, as in
// "cut to the source size", where 120 and 70 become 100 and 50.
constexpr int kSourceWidth = 100;
constexpr int kSourceHeight = 50;
// The destination's size. At destination (70, 35) only 10 x 5 pixels are left, so that case ends
// with x2 10 and y2 5; with down-scale 4 the room becomes 40 x 20 source pixels.
constexpr int kDestWidth = 80;
constexpr int kDestHeight = 40;

struct ClipCase {
    const char* what;
    FILTERRECT request;
    // The down-scale factor, given as the last argument; 1 for a plain filter.
    int shrink;
    int left;  // 1 when something is left
    // Read only when left is nonzero, so the empty cases leave it zero.
    FILTERRECT clipped;
};

TEST(FilterClip, Table) {
    // Worked case: an x1 of -5 is cut to 0, and the 5 pixels cut off move blend x and destination
    // x from 0 to 5. A destination x of -10 instead moves x1 and blend x right by 10 and sets
    // destination x to 0.
    const ClipCase cases[] = {
        {"inside", {10, 10, 30, 20, 5, 6, 1, 2}, 1, 1, {10, 10, 30, 20, 5, 6, 1, 2}},
        {"negative x1 moves blend and destination",
         {-5, 0, 20, 10, 0, 0, 0, 0},
         1,
         1,
         {0, 0, 20, 10, 5, 0, 5, 0}},
        {"negative y1 likewise", {0, -4, 20, 10, 0, 1, 2, 3}, 1, 1, {0, 0, 20, 10, 0, 5, 2, 7}},
        {"destination (-10, 0) moves x1 and blend x right",
         {0, 0, 30, 10, 0, 0, -10, 0},
         1,
         1,
         {10, 0, 30, 10, 10, 0, 0, 0}},
        {"negative destination y", {0, 5, 30, 20, 0, 0, 0, -3}, 1, 1, {0, 8, 30, 20, 0, 3, 0, 0}},
        {"wholly left of 0", {-30, 0, -10, 10, 0, 0, 0, 0}, 1, 0, {}},
        {"cut to the source size", {90, 45, 120, 70, 0, 0, 0, 0}, 1, 1, {90, 45, 100, 50, 0, 0, 0, 0}},
        {"starting beyond the source", {100, 0, 120, 10, 0, 0, 0, 0}, 1, 0, {}},
        {"destination beyond its graph", {0, 0, 10, 10, 0, 0, 80, 0}, 1, 0, {}},
        {"cut to the destination", {0, 0, 100, 50, 0, 0, 70, 35}, 1, 1, {0, 0, 10, 5, 0, 0, 70, 35}},
        {"down-scale by 4 cuts to four times the room",
         {0, 0, 100, 50, 0, 0, 70, 35},
         4,
         1,
         {0, 0, 40, 20, 0, 0, 70, 35}},
        {"down-scale that fits", {0, 0, 100, 50, 0, 0, 0, 0}, 2, 1, {0, 0, 100, 50, 0, 0, 0, 0}},
        {"down-scale narrower than its factor", {0, 0, 3, 8, 0, 0, 0, 0}, 4, 0, {}},
        // Starts at the end of the int range push the other positions past the opposite end.
        {"x1 at the lowest int", {INT_MIN, 0, 10, 10, 5, 0, 3, 0}, 1, 0, {}},
        {"destination at the lowest int", {0, 0, 10, 10, 0, INT_MAX, 0, INT_MIN}, 1, 0, {}},
        {"blend position at the highest int",
         {-5, 0, 20, 10, INT_MAX, 0, 0, 0},
         1,
         1,
         {0, 0, 20, 10, INT_MAX, 0, 5, 0}},
        {"destination at the highest int", {0, 0, 10, 10, 0, 0, INT_MAX, INT_MAX}, 1, 0, {}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, as ClipFilterRect rewrites the rectangle through its pointer.
        FILTERRECT rect = c.request;
        EXPECT_EQ(ClipFilterRect(&rect, kSourceWidth, kSourceHeight, kDestWidth, kDestHeight, c.shrink),
                  c.left);
        // After a zero result the rectangle's contents are not checked.
        if (c.left != 0) {
            EXPECT_EQ(rect, c.clipped);
        }
    }
}

}  // namespace
}  // namespace vorna
