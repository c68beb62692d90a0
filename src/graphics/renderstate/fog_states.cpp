// Fog as the device has it, and in the shader registers the emulating shaders read.
#include <bit>

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_constants.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

namespace {

// Maps the device call's result to the engine's convention: -1 when the call failed, 0 otherwise.
int Result(plat::HRESULT result) {
    return plat::Failed(result) ? -1 : 0;
}

// The device takes float render states as their raw bit pattern in a 32-bit value, so the float is
// reinterpreted rather than converted; 1.0f, for instance, is sent as 0x3F800000.
std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

}  // namespace

int ApplyFogEnable(int value) {
    if (DeviceExists() == 0) return 0;
    // ShouldSend returns at once when the value is unchanged and not forced; a real change draws
    // the pending batch before the device sees the new fog switch.
    if (!ShouldSend(g_renderCache.fogEnable == value)) return 0;
    const plat::HRESULT result =
        DeviceSetRenderState(plat::D3DRS_FOGENABLE, static_cast<std::uint32_t>(value));
    g_renderCache.fogEnable = value;
    // The fog switch is part of the emulation shader index, so the index is rebuilt after every
    // change.
    UpdateLightingShaderIndex();
    return Result(result);
}

int ApplyFogMode(int mode) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.fogMode == mode)) return 0;
    const plat::HRESULT result =
        DeviceSetRenderState(plat::D3DRS_FOGVERTEXMODE, static_cast<std::uint32_t>(mode));
    g_renderCache.fogMode = mode;
    // The mode constants are only kept while programmable shaders run, but the shader index is
    // rebuilt either way because it folds in the mode whenever fog is on.
    if (g_renderCache.programmableShaders != 0) StoreFogModeConstants(mode);
    UpdateLightingShaderIndex();
    return Result(result);
}

int ApplyFogColor(std::uint32_t color) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.fogColor == color)) return 0;
    const plat::HRESULT result = DeviceSetRenderState(plat::D3DRS_FOGCOLOR, color);
    g_renderCache.fogColor = color;
    // Unlike the mode constants, the colour register is written whether or not programmable
    // shaders are on.
    StoreFogColorConstant(color);
    return Result(result);
}

// Start and end are each sent only when they changed; the batch is drawn first in every case.
int ApplyFogRange(float start, float end) {
    if (DeviceExists() == 0) return 0;
    const bool forced = g_renderCache.force != 0;
    // The batch is drawn even when neither value changed, because this setter does not go through
    // ShouldSend.
    if (!forced) FlushVertexBatch(0);
    if (forced || g_renderCache.fogStart != start) {
        DeviceSetRenderState(plat::D3DRS_FOGSTART, FloatBits(start));
        g_renderCache.fogStart = start;
    }
    if (forced || g_renderCache.fogEnd != end) {
        DeviceSetRenderState(plat::D3DRS_FOGEND, FloatBits(end));
        g_renderCache.fogEnd = end;
    }
    // The range register is rewritten on every call, including one that changed nothing.
    StoreFogRangeConstant();
    return 0;
}

int ApplyFogDensity(float density) {
    if (DeviceExists() == 0) return 0;
    // Plain float equality decides the skip, so only the exact same density is treated as
    // unchanged.
    if (!ShouldSend(g_renderCache.fogDensity == density)) return 0;
    const plat::HRESULT result = DeviceSetRenderState(plat::D3DRS_FOGDENSITY, FloatBits(density));
    g_renderCache.fogDensity = density;
    StoreFogRangeConstant();
    return Result(result);
}

}  // namespace vorna
