// The cache record, its compare-and-skip rule, and the depth and raster setters.
#include "graphics/renderstate/render_state_cache.h"

#include <bit>

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

// The one cache instance that every setter in the renderstate files reads and writes.
RENDERSTATECACHE g_renderCache;

namespace {

// The engine's cull values: 0 none, 1 counter-clockwise, 2 clockwise.
constexpr std::uint32_t kDeviceCull[3] = {plat::D3DCULL_NONE, plat::D3DCULL_CCW, plat::D3DCULL_CW};

}  // namespace

// The single rule behind most setters: forced values are always sent, with no flush; unchanged
// values are skipped; a real change first draws the pending batch, whose vertices belong to the
// old state.
bool ShouldSend(bool unchanged) {
    if (g_renderCache.force != 0) return true;
    if (unchanged) return false;
    FlushVertexBatch(0);
    return true;
}

int ApplyZEnable(int value) {
    if (DeviceExists() == 0) return -1;
    if (!ShouldSend(g_renderCache.zEnable == value)) return 0;
    // Only the value 1 turns depth testing on; any other value sends 0, while the cache keeps the
    // value as given, so a later call with that same value is skipped.
    DeviceSetRenderState(plat::D3DRS_ZENABLE, value == 1 ? 1 : 0);
    g_renderCache.zEnable = value;
    return 0;
}

int SwitchZEnable(int value) {
    return ApplyZEnable(value);
}

int ApplyZWrite(int value) {
    if (DeviceExists() == 0) return -1;
    if (!ShouldSend(g_renderCache.zWrite == value)) return 0;
    DeviceSetRenderState(plat::D3DRS_ZWRITEENABLE, static_cast<std::uint32_t>(value));
    g_renderCache.zWrite = value;
    return 0;
}

int ApplyZFunc(int value) {
    if (DeviceExists() == 0) return -1;
    if (!ShouldSend(g_renderCache.zFunc == value)) return 0;
    DeviceSetRenderState(plat::D3DRS_ZFUNC, static_cast<std::uint32_t>(value));
    g_renderCache.zFunc = value;
    return 0;
}

// The device takes the bias as a float.
int ApplyDepthBias(int value) {
    if (DeviceExists() == 0) return -1;
    if (!ShouldSend(g_renderCache.depthBias == value)) return 0;
    // The integer is converted to a float and its bits are sent, so a bias of 1 goes to the device
    // as 1.0f.
    DeviceSetRenderState(plat::D3DRS_DEPTHBIAS, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    g_renderCache.depthBias = value;
    return 0;
}

int ApplyFillMode(int value) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.fillMode == value)) return 0;
    DeviceSetRenderState(plat::D3DRS_FILLMODE, static_cast<std::uint32_t>(value));
    g_renderCache.fillMode = value;
    return 0;
}

int ApplyShadeMode(int value) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.shadeMode == value)) return 0;
    DeviceSetRenderState(plat::D3DRS_SHADEMODE, static_cast<std::uint32_t>(value));
    g_renderCache.shadeMode = value;
    return 0;
}

int ApplyCullMode(int value) {
    // Unlike the depth setters, the raster setters return 0 when there is no device.
    if (DeviceExists() == 0) return 0;
    // Out-of-range values are rejected before ShouldSend, so they neither draw the batch nor reach
    // the kDeviceCull table.
    if (value < 0 || value > 2) return -1;
    if (!ShouldSend(g_renderCache.cullMode == value)) return 0;
    DeviceSetRenderState(plat::D3DRS_CULLMODE, kDeviceCull[value]);
    g_renderCache.cullMode = value;
    return 0;
}

int ApplyVertexFormat(std::uint32_t fvf) {
    if (DeviceExists() == 0) return -1;
    // A vertex declaration in effect forces the format to be sent again even when the FVF value
    // matches, because setting an FVF replaces the declaration; this path draws no batch first.
    if (g_renderCache.force == 0 && g_renderCache.fvf == fvf && g_renderCache.declaration == nullptr)
        return 0;
    DeviceSetFVF(fvf);
    g_renderCache.fvf = fvf;
    g_renderCache.declaration = nullptr;
    return 0;
}

void ForgetDeviceShaderRecords() {
    g_renderCache.vertexShader = nullptr;
    g_renderCache.pixelShader = nullptr;
    g_renderCache.declaration = nullptr;
    // Zero marks the format as unknown, so the next ApplyVertexFormat call sends its format unless
    // it is also 0 with no declaration.
    g_renderCache.fvf = 0;
}

}  // namespace vorna
