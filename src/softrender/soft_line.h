// Lines: one straight segment, or an array of them, drawn with the Bresenham rule through the blend mode,
// parameter and draw-bright colour of the software draw state.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

struct SOFTLINE {
    std::int32_t x1;
    std::int32_t y1;
    std::int32_t x2;
    std::int32_t y2;
    std::uint32_t color;  // pixel value of the destination's format
    std::int32_t extra;   // the blend parameter when a box outline is drawn; nothing reads it
};

// Draws from (x1, y1), included, toward (x2, y2), excluded, cut to the clip rectangle. Draws nothing on
// a destination with palette or alpha.
void PlotLineMemImg(MEMIMG* dest, int x1, int y1, int x2, int y2, std::uint32_t color);
// Draws count lines in array order; nothing when count <= 0.
void PlotLinesMemImg(MEMIMG* dest, const SOFTLINE* lines, int count);

}  // namespace vorna
