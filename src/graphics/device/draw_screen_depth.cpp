#include "graphics/device/draw_screen_depth.h"

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"

namespace vorna {

namespace {

const GRAPHRECORD* HardwareGraph(int graph) {
    const GRAPHRECORD* entry = graph >= 0 ? GetGraphEntry(graph, 0) : nullptr;
    if (entry == nullptr || IsHardwareSource(entry->source) == 0 || entry->source->tileCount == 0)
        return nullptr;
    return entry;
}

plat::Direct3DSurface9* FirstDepthSurface(const GRAPHRECORD* graph) {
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

}  // namespace

int SelectDepthStencilSurface() {
    const GRAPHRECORD* target = HardwareGraph(g_drawState.renderTargets[0]);
    const GRAPHRECORD* depth = HardwareGraph(g_drawState.depthGraph);
    plat::Direct3DSurface9* surface = nullptr;
    if (target != nullptr) {
        if (CoversSize(depth, target->width, target->height)) {
            surface = FirstDepthSurface(depth);
        } else if (FirstDepthSurface(target) != nullptr) {
            surface = FirstDepthSurface(target);
        } else {
            surface = MainDepthFor(target->width, target->height);
        }
    } else if (CoversSize(depth, g_drawState.drawScreenWidth, g_drawState.drawScreenHeight)) {
        surface = FirstDepthSurface(depth);
    } else {
        surface = g_deviceState.depthSurface;
    }
    DeviceSetDepthStencilSurface(surface);
    return 0;
}

}  // namespace vorna
