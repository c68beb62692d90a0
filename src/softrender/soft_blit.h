// The software blit: a whole MEMIMG drawn onto another through the blend mode, parameter, draw-bright
// colour, clip rectangle and blend-graph ramp of the software draw state.
#pragma once

#include "softrender/memimg/memimg.h"

namespace vorna {

// Draws src with its top-left corner at (x, y) onto dest, cut to the clip rectangle. Transparency on
// skips the source's transparent colour (or index), or blends by alpha when the source has alpha. Draws
// nothing when the formats differ, when dest has a palette or alpha, when nothing is left after
// clipping, for modes and parameters that draw nothing, and when the blend graph (read at the source's
// coordinates) is smaller than the source.
void BlendBlitMemImg(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparency,
                     const MEMIMG* blendGraph);

}  // namespace vorna
