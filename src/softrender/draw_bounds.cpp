/*
 * Reads the shared software draw state: the clip rectangle limited to one destination image, and
 * the MMX flag.
 */
#include "softrender/draw_bounds.h"

#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

INTRECT DrawBounds(const MEMIMG& dest) {
    INTRECT bounds = g_softDrawState.clip;
    const INTRECT image{0, 0, dest.width, dest.height};
    ClipRectangle(&bounds, &image);
    return bounds;
}

bool IsSoftMmxOn() {
    // Only a flag of exactly 1 counts as on; any other value is off.
    return g_softDrawState.mmx == 1;
}

}  // namespace vorna
