// Forgetting the device objects the cache refers to when the device is torn down.
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

void ForgetDeviceObjectPointers() {
    RENDERSTATECACHE& cache = g_renderCache;
    for (plat::Direct3DSurface9*& target : cache.renderTargets) target = nullptr;
    for (STAGESTATE& stage : cache.stages) stage.texture = nullptr;
    cache.pendingTexture = nullptr;
    cache.pendingBlendTexture = nullptr;
    cache.lastTexture = nullptr;
    cache.lastDescription = nullptr;
    ForgetDeviceShaderRecords();
}

}  // namespace vorna
