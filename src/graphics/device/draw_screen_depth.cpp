/*
 * Picks the depth-stencil surface for the current draw screen and sets it on the device.
 * ChooseDepthSurface reads the mask state, the draw state's first render target and depth graph,
 * and the device's main depth buffer. The helpers above it turn a graph handle into a hardware
 * record and compare sizes. SelectDepthStencilSurface is the one function here outside the
 * anonymous namespace.
 */
#include "graphics/device/draw_screen_depth.h"

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/mask/mask.h"

namespace vorna {

namespace {

// Null for a negative handle, a missing entry, a source not on the device or one without tiles, so
// callers can read tiles[0] of any non-null result.
const GRAPHRECORD* HardwareGraph(int graph) {
    const GRAPHRECORD* entry = graph >= 0 ? GetGraphEntry(graph, 0) : nullptr;
    if (entry == nullptr || IsHardwareSource(entry->source) == 0 || entry->source->tileCount == 0)
        return nullptr;
    return entry;
}

plat::Direct3DSurface9* FirstDepthSurface(const GRAPHRECORD* graph) {
    // Only tile 0 is read, and it may hold no depth surface.
    return graph->source->tiles[0].depthSurface;
}

bool CoversSize(const GRAPHRECORD* graph, int width, int height) {
    return graph != nullptr && graph->width >= width && graph->height >= height;
}

// The main depth buffer when it is at least that large, else none.
plat::Direct3DSurface9* MainDepthFor(int width, int height) {
    const DEVICESTATE& device = g_deviceState;
    return device.depthWidth >= width && device.depthHeight >= height ? device.depthSurface : nullptr;
}

// The mask screen is screen-sized whatever the draw screen is, so the main depth buffer goes with it.
plat::Direct3DSurface9* ChooseDepthSurface() {
    if (g_maskState.active != 0) return g_deviceState.depthSurface;
    const GRAPHRECORD* target = HardwareGraph(g_drawState.renderTargets[0]);
    const GRAPHRECORD* depth = HardwareGraph(g_drawState.depthGraph);
    // With no hardware screen graph the depth graph is measured against the draw-screen size; e.g.
    // a 1024x768 depth graph covers an 800x600 screen.
    if (target == nullptr) {
        return CoversSize(depth, g_drawState.drawScreenWidth, g_drawState.drawScreenHeight)
                   ? FirstDepthSurface(depth)
                   : g_deviceState.depthSurface;
    }
    if (CoversSize(depth, target->width, target->height)) return FirstDepthSurface(depth);
    // A screen graph's own depth surface is used when the depth graph is smaller than the target.
    if (FirstDepthSurface(target) != nullptr) return FirstDepthSurface(target);
    // Null when the main depth buffer is smaller than the target in either dimension.
    return MainDepthFor(target->width, target->height);
}

}  // namespace

int SelectDepthStencilSurface() {
    if (DeviceExists() == 0) return 0;
    DeviceSetDepthStencilSurface(ChooseDepthSurface());
    return 0;
}

}  // namespace vorna
