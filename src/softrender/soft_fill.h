// Rectangle fill through the blend mode, parameter and draw-bright colour of the software draw state.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

// Fills the rectangle {x1, y1, x2, y2} (corners in any order, the larger exclusive; null = the whole
// view), cut to the clip rectangle, with a pixel value of the view's format. Draws nothing on a
// destination with palette or alpha.
void FillRectMemImg(MEMIMG* dest, const INTRECT* rect, std::uint32_t color);

}  // namespace vorna
