#include "softrender/draw_bounds.h"
#include "core/system/system_info.h"

#include "core/window/window_state.h"
#include "graphics/math/rect_clip.h"
#include "graphics/memimg/soft_draw_state.h"

namespace vorna {

INTRECT DrawBounds(const MEMIMG& dest) {
    INTRECT bounds = g_softDrawState.clip;
    const INTRECT image{0, 0, dest.width, dest.height};
    ClipRectangle(&bounds, &image);
    return bounds;
}

bool IsSoftMmxOn() {
    return g_systemInfo.mmx == 1;
}

}  // namespace vorna
