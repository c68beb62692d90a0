/*
 * Clips rectangles given as left, top, right and bottom against a bounds rectangle, checking that
 * ClipRectangle returns 0 and cuts each edge into the bounds.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "softrender/rect/rect_clip.h"

namespace vorna {
namespace {

struct ClipCase {
    INTRECT rect;
    INTRECT bounds;
    INTRECT expected;
};

// An inverted input such as right 5 with left 10 comes out with zero width; a rectangle lying
// wholly outside collapses onto the nearest corner of the bounds; the extreme 32-bit limits clip
// without overflowing.
TEST(ClipRectangleTest, CutsToBoundsAndNeverInverts) {
    const ClipCase cases[] = {
        {{10, 10, 5, 5}, {0, 0, 100, 100}, {10, 10, 10, 10}},
        {{-20, -20, -10, -10}, {0, 0, 100, 100}, {0, 0, 0, 0}},
        {{-5, 20, 150, 30}, {0, 0, 100, 100}, {0, 20, 100, 30}},
        {{200, 200, 300, 300}, {0, 0, 100, 100}, {100, 100, 100, 100}},
        {{5, 6, 7, 8}, {0, 0, 100, 100}, {5, 6, 7, 8}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {3, 4, 50, 60}, {3, 4, 50, 60}},
    };
    for (const ClipCase& c : cases) {
        INTRECT r = c.rect;
        EXPECT_EQ(0, ClipRectangle(&r, &c.bounds));
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
    }
}

}  // namespace
}  // namespace vorna
