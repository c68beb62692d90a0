// The images the software renderer draws on and blends with: the draw target (chosen by the draw-screen
// selection, else derived from the draw state) and the blend graph's image.
#pragma once

#include "softrender/memimg/memimg.h"

namespace vorna {

// What was set; without a setting the mask drawing screen while masked drawing is on, else the image of
// the draw-screen graph when render target 0 is a graph, else the software screen.
MEMIMG* SoftDrawTarget();
// null goes back to the derived target.
void SetSoftDrawTarget(MEMIMG* target);
// The image of the blend graph in force, or null when none is set (or it is no longer valid).
const MEMIMG* SoftBlendGraph();

}  // namespace vorna
