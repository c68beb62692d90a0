#include "graphics/device/graph_multisample_resolve.h"

#include "graphics/device/device_calls.h"

namespace vorna {

int ResolveMultiSampleTile(GRAPHSOURCETILE* tile) {
    DeviceStretchRect(tile->multiSampleSurface, nullptr, tile->surface, nullptr, plat::D3DTEXF_NONE);
    return 0;
}

}  // namespace vorna
