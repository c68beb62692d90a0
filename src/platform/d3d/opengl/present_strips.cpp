/*
 * Cuts the window outside `placed` into a full-width top band and bottom band, then left and right
 * pieces between them. Clamping first keeps each strip inside the window when `placed` reaches off
 * it, and empty strips are dropped.
 */
#include "platform/d3d/opengl/present_strips.h"

#include <algorithm>

namespace plat {

UncoveredStrips FindUncoveredStrips(const Rect& placed, int width, int height) {
    UncoveredStrips strips;
    const auto add = [&](int left, int top, int right, int bottom) {
        if (left < right && top < bottom) {
            strips.rects[strips.count++] = Rect{left, top, right, bottom};
        }
    };
    const int top = std::clamp(placed.top, 0, height);
    const int bottom = std::clamp(placed.bottom, top, height);
    add(0, 0, width, top);
    add(0, bottom, width, height);
    add(0, top, std::min(placed.left, width), bottom);
    add(std::max(placed.right, 0), top, width, bottom);
    return strips;
}

}  // namespace plat
