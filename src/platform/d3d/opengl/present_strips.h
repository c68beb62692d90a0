// What present clears: the parts of the window that the copied back buffer leaves uncovered, so that a
// back buffer covering the whole window costs no clear at all.
#pragma once

#include <array>

#include "platform/window/messages.h"

namespace plat {

struct UncoveredStrips {
    std::array<Rect, 4> rects;
    int count = 0;
};

// Up to four strips of a width x height window outside `placed` (window rows, top-down), returned in the
// window framebuffer's bottom-up rows, as the scissor takes them; none when `placed` covers the window.
UncoveredStrips FindUncoveredStrips(const Rect& placed, int width, int height);

}  // namespace plat
