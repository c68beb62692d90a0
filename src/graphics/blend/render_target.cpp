// Render targets as the device has them; target 0 brings the viewport to its whole surface.
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

// Returns -1 without a device or for an index outside the cache. It returns 0 otherwise, including
// when the surface is already cached and force is off, in which case no device call is made.
int ApplyRenderTarget(plat::Direct3DSurface9* surface, int index) {
    if (DeviceExists() == 0 || index < 0 || index >= kCachedRenderTargets) return -1;
    if (g_renderCache.force == 0 && g_renderCache.renderTargets[index] == surface) return 0;
    // Queued vertices are drawn first so they land on the previous target.
    FlushVertexBatch(0);
    DeviceSetRenderTarget(static_cast<std::uint32_t>(index), surface);
    g_renderCache.renderTargets[index] = surface;
    // For a 640 x 480 surface this passes 0, 0, 640, 480.
    if (index == 0 && surface != nullptr) {
        plat::D3DSURFACE_DESC desc{};
        SurfaceGetDesc(surface, &desc);
        ApplyViewportRect(0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    }
    return 0;
}

}  // namespace vorna
