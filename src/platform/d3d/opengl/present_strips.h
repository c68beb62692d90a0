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

// Up to four strips of a width x height window outside `placed`, in the window's rows (top-down, as the
// device's images hold them); none when `placed` covers the window.
UncoveredStrips FindUncoveredStrips(const Rect& placed, int width, int height);

}  // namespace plat
