// The strips present clears around a back buffer placed on the window: together with the placed buffer
// they cover every window pixel exactly once, in whatever way the buffer sits (covering, inset, shifted
// partly off the window, larger than it), and a covering buffer leaves nothing to clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/d3d/opengl/present_strips.h"

namespace plat {
namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 12;

TEST(PresentStrips, StripsAndBufferCoverTheWindowOnce) {
    const Rect placements[] = {
        {0, 0, kWidth, kHeight}, {3, 2, 15, 9},     {-5, -4, 10, 6},     {8, 5, 30, 20},
        {-3, -3, 25, 15},        {0, 3, kWidth, 9}, {4, 0, 16, kHeight}, {25, 2, 40, 8},
    };
    for (const Rect& placed : placements) {
        std::vector<int> covered(kWidth * kHeight, 0);
        const auto paint = [&](int left, int top, int right, int bottom) {
            for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
                for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x) ++covered[y * kWidth + x];
            }
        };
        paint(placed.left, placed.top, placed.right, placed.bottom);
        const UncoveredStrips strips = FindUncoveredStrips(placed, kWidth, kHeight);
        for (int i = 0; i < strips.count; ++i) {
            const Rect& strip = strips.rects[i];
            paint(strip.left, strip.top, strip.right, strip.bottom);
        }
        EXPECT_EQ(covered, std::vector<int>(kWidth * kHeight, 1))
            << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
    }
    EXPECT_EQ(FindUncoveredStrips(Rect{0, 0, kWidth, kHeight}, kWidth, kHeight).count, 0);
}

}  // namespace
}  // namespace plat
