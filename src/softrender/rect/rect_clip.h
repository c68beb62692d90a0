// Clipping of integer rectangles, shared by every 2D draw path and the software renderer.
#pragma once

#include "softrender/rect/int_rect.h"

namespace vorna {

// Cuts rect to bounds in place. Afterwards rect lies inside bounds and right - left, bottom - top are
// never negative; callers treat an empty result as nothing to draw. Returns 0.
int ClipRectangle(INTRECT* rect, const INTRECT* bounds);

}  // namespace vorna
