// Filled and outlined boxes: the device draws them with Direct3D drawing, the software renderer otherwise.
#include "core/lifecycle/inactive_wait.h"
#include "graphics/batch/box_draw.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/soft_graph_draw.h"
#include "graphics/drawstate/draw_state.h"

namespace vorna {

namespace {

using BOXBACKEND = int (*)(int, int, int, int, std::uint32_t);

// Returns 0 without drawing when drawing is off or the draw area is empty. Otherwise it waits
// while the window is inactive and picks the device or software back end with UsesDirect3D. It
// runs that back end inside the mask and subtract brackets on the box rectangle and returns the
// back end's result.
int DrawBox(int x1, int y1, int x2, int y2, std::uint32_t color, BOXBACKEND device, BOXBACKEND software) {
    if (g_drawState.noDraw != 0 || g_drawState.drawAreaEmpty != 0) return 0;
    WaitIfWindowInactive();
    const bool onDevice = UsesDirect3D() != 0;
    return RunDrawBrackets(INTRECT{x1, y1, x2, y2}, onDevice,
                           [&] { return (onDevice ? device : software)(x1, y1, x2, y2, color); });
}

}  // namespace

int DrawFilledBox(int x1, int y1, int x2, int y2, std::uint32_t color) {
    return DrawBox(x1, y1, x2, y2, color, FillBoxOnDevice, FillBoxOnSoftScreen);
}

int DrawBoxFrame(int x1, int y1, int x2, int y2, std::uint32_t color) {
    return DrawBox(x1, y1, x2, y2, color, FrameBoxOnDevice, FrameBoxOnSoftScreen);
}

// A non-zero fill draws a filled box; zero draws only the outline.
int DrawRectangle(int x1, int y1, int x2, int y2, std::uint32_t color, int fill) {
    return fill != 0 ? DrawFilledBox(x1, y1, x2, y2, color) : DrawBoxFrame(x1, y1, x2, y2, color);
}

}  // namespace vorna
