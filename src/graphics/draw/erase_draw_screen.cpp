// Clearing the draw screen to the background colour, and filling a graph with one colour.
#include <algorithm>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/mask/mask.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "softrender/memimg/memimg.h"
#include "softrender/soft_fill.h"

namespace vorna {

namespace {

// Depth value written to the depth surface when EraseDeviceScreen clears it together with the
// target.
constexpr float kFarDepth = 1.0f;
constexpr int kChannelMax = 255;

// The graph record behind render target 0, or null when render target 0 is not a graph; each
// caller then falls back to the screen itself.
GRAPHRECORD* DrawScreenGraph() {
    return GetGraphEntry(g_drawState.renderTargets[0], 1);
}

// Packs the background colour as 0x00RRGGBB with an empty alpha byte; for example, background (10,
// 20, 30) gives 0x000A141E.
std::uint32_t BackgroundColor() {
    const SCREENSTATE& screen = g_screenState;
    return static_cast<std::uint32_t>(screen.backgroundRed) << 16 |
           static_cast<std::uint32_t>(screen.backgroundGreen) << 8 |
           static_cast<std::uint32_t>(screen.backgroundBlue);
}

// Fills the draw-screen graph's image, or the software screen when there is no such graph, in that
// image's own pixel format; rect is handed on unchanged, null included, and an invalid image
// leaves everything untouched.
void EraseSoftwareScreen(const INTRECT* rect) {
    GRAPHRECORD* graph = DrawScreenGraph();
    MEMIMG* image = graph != nullptr ? &graph->view : &g_softScreens.screen;
    if (IsMemImgValid(image) == 0) return;
    const SCREENSTATE& screen = g_screenState;
    FillMemImgPixels(image, rect,
                     EncodePixelColor(image->base->pixelFormat, screen.backgroundRed, screen.backgroundGreen,
                                      screen.backgroundBlue, 0));
}

// The surface a clear must reach while masked drawing has redirected output: the draw-screen
// graph's first tile, else the sub back buffer, else the back buffer.
plat::Direct3DSurface9* EraseTargetSurface() {
    const GRAPHRECORD* graph = DrawScreenGraph();
    if (graph != nullptr && graph->tileCount > 0 && graph->tiles[0].sourceTile != nullptr) {
        return graph->tiles[0].sourceTile->surface;
    }
    return g_deviceState.subBackBuffer != nullptr ? g_deviceState.subBackBuffer : g_deviceState.backBuffer;
}

void EraseDeviceScreen(const INTRECT* rect) {
    // Queued vertices are drawn before the clear; without the flush they would land on top of the
    // freshly cleared screen.
    FlushVertexBatch(0);
    CloseDeviceScene();
    const bool throughMask = IsMaskedDrawingOn() && g_maskState.screenSurface != nullptr;
    // While masked drawing is on, the device target is the mask screen surface, so the real target
    // is set for the clear and the mask surface is restored afterwards.
    if (throughMask) ApplyRenderTarget(EraseTargetSurface(), 0);
    // The clear is limited to the viewport, so it is widened to the whole draw screen here and put
    // back to the draw area at the end.
    ApplyViewportRect(0, 0, g_drawState.drawScreenWidth, g_drawState.drawScreenHeight);
    std::uint32_t flags = plat::D3DCLEAR_TARGET;
    if (g_deviceState.depthSurface != nullptr) flags |= plat::D3DCLEAR_ZBUFFER;
    const plat::Rect area =
        rect != nullptr ? plat::Rect{rect->left, rect->top, rect->right, rect->bottom} : plat::Rect{};
    // With a null rect the count is 0 and the whole viewport is cleared; the depth surface is
    // cleared as well only when one exists.
    DeviceClear(rect != nullptr ? 1 : 0, rect != nullptr ? &area : nullptr, flags, BackgroundColor(),
                kFarDepth, 0);
    if (throughMask) ApplyRenderTarget(g_maskState.screenSurface, 0);
    const INTRECT& drawArea = g_drawState.drawArea;
    ApplyViewportRect(drawArea.left, drawArea.top, drawArea.right, drawArea.bottom);
}

int ClampChannel(int value) {
    return std::clamp(value, 0, kChannelMax);
}

}  // namespace

// A rect with a negative left or top is dropped, so the whole screen is erased; for example, {-1,
// 0, 100, 100} clears everything. The software path runs without a device, the device path only
// when one exists, and the result is 0 in every case.
int EraseDrawScreen(const INTRECT* rect) {
    HonourMaskClosePending();
    if (rect != nullptr && (rect->left < 0 || rect->top < 0)) rect = nullptr;
    if (UsesDirect3D() == 0) {
        EraseSoftwareScreen(rect);
        return 0;
    }
    if (DeviceExists() != 0) EraseDeviceScreen(rect);
    return 0;
}

// Returns -1 for an unknown graph or, on a device texture, when no device exists. Channels are
// clamped first, so 300 becomes 255. A memory graph takes the screen-format colour and ignores
// alpha. A device texture that is not a render target is left as it is and 0 is returned.
int ClearGraphToColor(int graph, int red, int green, int blue, int alpha, int background) {
    GRAPHRECORD* record = GetGraphEntry(graph, background != 0 ? 1 : 0);
    if (record == nullptr) return -1;
    red = ClampChannel(red);
    green = ClampChannel(green);
    blue = ClampChannel(blue);
    alpha = ClampChannel(alpha);
    if (!GraphHasDeviceTexture(record)) {
        const INTRECT whole{0, 0, record->width, record->height};
        FillRectMemImg(&record->view, &whole, MakeScreenColor(red, green, blue));
        return 0;
    }
    if (DeviceExists() == 0) return -1;
    if (record->source->request.renderTarget == 0) return 0;
    const plat::D3DCOLOR color = static_cast<std::uint32_t>(alpha) << 24 |
                                 static_cast<std::uint32_t>(red) << 16 |
                                 static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
    // Each tile is filled over its own area of its source texture, (u, v) to (u + width, v +
    // height), through the main thread.
    for (int i = 0; i < record->tileCount; ++i) {
        const GRAPHTILE& tile = record->tiles[i];
        const plat::Rect area{tile.u, tile.v, tile.u + tile.width, tile.v + tile.height};
        ColorFillViaMainThread(tile.sourceTile->surface, &area, color, background);
    }
    return 0;
}

}  // namespace vorna
