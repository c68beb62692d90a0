/*
 * Holds the single global draw state and packs its draw-bright bytes into one colour word.
 */
#include "graphics/drawstate/draw_state.h"

namespace vorna {

DRAWSTATE g_drawState;

std::uint32_t DrawBrightColor() {
    return static_cast<std::uint32_t>(g_drawState.brightRed) << 16 |
           static_cast<std::uint32_t>(g_drawState.brightGreen) << 8 | g_drawState.brightBlue;
}

}  // namespace vorna
