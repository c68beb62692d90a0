/*
 * Releases device objects ahead of a device reset: first the staging textures, then device
 * buffers, shaders and model buffers, then each graph's textures. Graphs that show a movie ask the
 * engine hook for their frame again.
 */
#include "graphics/device/graph_device_release.h"

#include "core/lifecycle/engine_hooks.h"
#include "graphics/buffer/device_buffer_objects.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/graph/graph_record.h"
#include "graphics/model/model_buffers.h"
#include "graphics/screen/screen_state.h"
#include "graphics/shader/shader_handles.h"

namespace vorna {

int ReleaseGraphDeviceObjects() {
    for (MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) {
        if (slot.used == 0 || slot.texture == nullptr) continue;
        ReleaseComObject(slot.texture);
        slot.texture = nullptr;
    }
    ReleaseDeviceBuffers();
    ReleaseShaderObjects();
    ReleaseAllModelBuffers();
    const HANDLETABLE& table = g_screenState.graphTable;
    if (table.setUp == 0 || table.liveCount == 0) return 0;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* graph = reinterpret_cast<GRAPHRECORD*>(table.slots[index]);
        // Null slots between lowestIndex and highestIndex are skipped.
        if (graph == nullptr) continue;
        ReleaseGraphSourceTextures(graph->source);
        // A movie of -1 means the graph shows none; with the hook unset, no frame is requested
        // again.
        if (graph->movie != -1 && g_engineHooks.requestMovieFrameRefresh != nullptr) {
            g_engineHooks.requestMovieFrameRefresh(graph->movie);
        }
    }
    return 0;
}

}  // namespace vorna
