/*
 * Tests whether a graph draws into a multisample surface, and resolves one tile.
 */
#include "graphics/device/graph_multisample_resolve.h"

#include "graphics/device/device_calls.h"

namespace vorna {

int IsGraphMultiSampled(int graph) {
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    if (entry == nullptr || IsHardwareSource(entry->source) == 0 || entry->source->tileCount == 0) return 0;
    // Only tile 0 is checked; without a multisample surface there the graph counts as not
    // multisampled.
    return entry->source->tiles[0].multiSampleSurface != nullptr ? 1 : 0;
}

int ResolveMultiSampleTile(GRAPHSOURCETILE* tile) {
    DeviceStretchRect(tile->multiSampleSurface, nullptr, tile->surface, nullptr, plat::D3DTEXF_NONE);
    return 0;
}

}  // namespace vorna
