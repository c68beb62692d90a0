/*
 * Sends lighting and per-stage texture-coordinate indices to the device, comparing each against
 * g_renderCache first and skipping the call on a match unless cache.force is set.
 */
#include "graphics/shader/device_state_setters.h"

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

int SwitchDeviceLighting(int flag) {
    if (DeviceExists() == 0) return 0;
    RENDERSTATECACHE& cache = g_renderCache;
    if (cache.lighting == flag && cache.force == 0) return 0;
    cache.lighting = flag;
    // The lighting shader index is refreshed from the cached flag before the device call, so it
    // follows the flag even if the call fails.
    UpdateLightingShaderIndex();
    return DeviceSetRenderState(plat::D3DRS_LIGHTING, static_cast<std::uint32_t>(flag)) == 0 ? 0 : -1;
}

int ResetTexCoordIndices() {
    if (DeviceExists() == 0) return 0;
    RENDERSTATECACHE& cache = g_renderCache;
    for (int stage = 0; stage < kCachedStages; ++stage) {
        // Stage n always gets index n; for example stage 2 already cached at 2 is skipped unless
        // forced.
        if (cache.stages[stage].texCoordIndex == stage && cache.force == 0) continue;
        DeviceSetTextureStageState(static_cast<std::uint32_t>(stage), plat::D3DTSS_TEXCOORDINDEX,
                                   static_cast<std::uint32_t>(stage));
        // The cache takes the new index without checking the device call's result.
        cache.stages[stage].texCoordIndex = stage;
    }
    return 0;
}

}  // namespace vorna
