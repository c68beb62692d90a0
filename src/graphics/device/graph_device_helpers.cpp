// Depth surfaces for draw screens, multisample resolves and the release before a device reset.
#include "graphics/device/graph_device_helpers.h"

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"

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
    // The first render target decides which size the depth surface has to cover.
    const GRAPHRECORD* target = HardwareGraph(g_drawState.renderTargets[0]);
    const GRAPHRECORD* depth = HardwareGraph(g_drawState.depthGraph);
    plat::Direct3DSurface9* surface = nullptr;
    if (target != nullptr) {
        // A depth graph at least as large as the target wins, even over the target's own depth
        // surface.
        if (CoversSize(depth, target->width, target->height)) {
            surface = FirstDepthSurface(depth);
        } else if (FirstDepthSurface(target) != nullptr) {
            surface = FirstDepthSurface(target);
        } else {
            // Null when the main depth buffer is smaller, e.g. a 1024x1024 target against an
            // 800x600 buffer.
            surface = MainDepthFor(target->width, target->height);
        }
    } else if (CoversSize(depth, g_drawState.drawScreenWidth, g_drawState.drawScreenHeight)) {
        surface = FirstDepthSurface(depth);
    } else {
        // No hardware target and no covering depth graph: the main depth buffer, whatever its
        // size.
        surface = g_deviceState.depthSurface;
    }
    DeviceSetDepthStencilSurface(surface);
    return 0;
}

int IsGraphMultiSampled(int graph) {
    const GRAPHRECORD* entry = HardwareGraph(graph);
    // Judged by the multisample count the source asked for, not by whether a multisample surface
    // exists.
    return entry != nullptr && entry->source->request.multiSampleCount != 0 ? 1 : 0;
}

int ResolveMultiSampleTile(GRAPHSOURCETILE* tile) {
    // Whole surfaces with no rectangles and no filtering; the tile has to hold both surfaces.
    DeviceStretchRect(tile->multiSampleSurface, nullptr, tile->surface, nullptr, plat::D3DTEXF_NONE);
    return 0;
}

int ReleaseGraphDeviceObjects() {
    for (MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) {
        // The slot stays marked used with its shape; acquiring skips slots whose texture is null.
        if (slot.used == 0 || slot.texture == nullptr) continue;
        ReleaseComObject(slot.texture);
        slot.texture = nullptr;
    }
    const HANDLETABLE& table = g_screenState.graphTable;
    // An unset or empty handle table has no graphs to release.
    if (table.setUp == 0 || table.liveCount == 0) return 0;
    // Only the range from lowestIndex to highestIndex is scanned; null slots in it are skipped.
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* graph = reinterpret_cast<GRAPHRECORD*>(table.slots[index]);
        // Movies join here (a graph showing one asks for its frame again) once they exist.
        if (graph != nullptr) ReleaseGraphSourceTextures(graph->source);
    }
    return 0;
}

int FlushVertexBatchDirect() {
    return FlushVertexBatch(0);
}

}  // namespace vorna
