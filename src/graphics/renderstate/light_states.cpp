// Lighting, material and light slots as the device has them, and in the shader registers that emulate
// the fixed-function lighting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_constants.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

namespace {

// Marks a material source as unknown; a real setting never matches it, so the next setter call is
// sent.
constexpr int kUnknownSource = 255;
// The number of light slots the emulation shader indices describe: slots 0 to 2.
constexpr int kEmulatedLights = 3;

int Result(plat::HRESULT result) {
    return plat::Failed(result) ? -1 : 0;
}

// Clamps a float channel to 0..1, scales it to 0..255 with rounding and moves it into its byte;
// 0.5 gives lround(127.5) = 128, and with shift 16 that is 0x00800000.
std::uint32_t Channel(float value, int shift) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)) << shift;
}

// The light type of a slot for the emulation indices: 0 unless lighting is on and the slot is enabled.
int EmulatedType(int slot) {
    if (g_renderCache.lighting == 0 || g_renderCache.lightEnabled[slot] == 0) return 0;
    return g_renderCache.lights[slot].Type;
}

// Collapses a light type into three classes for the second index: 0 for no light, 2 for
// directional, 1 for any other type.
int DirectionalClass(int type) {
    if (type == plat::D3DLIGHT_DIRECTIONAL) return 2;
    return type == 0 ? 0 : 1;
}

// Scans from the top slot down, so the first enabled slot found is the highest; with no slot
// enabled the value stays -1.
void NoteHighestEnabledLight() {
    g_renderCache.highestEnabledLight = -1;
    for (int slot = kCachedLights - 1; slot >= 0; --slot) {
        if (g_renderCache.lightEnabled[slot] != 0) {
            g_renderCache.highestEnabledLight = slot;
            return;
        }
    }
}

}  // namespace

int ApplySpecularEnable(int value) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.specular == value)) return 0;
    const plat::HRESULT result =
        DeviceSetRenderState(plat::D3DRS_SPECULARENABLE, static_cast<std::uint32_t>(value));
    g_renderCache.specular = value;
    return Result(result);
}

int ApplyDiffuseMaterialSource(int value) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.diffuseSource == value)) return 0;
    const plat::HRESULT result = DeviceSetRenderState(
        plat::D3DRS_DIFFUSEMATERIALSOURCE, value == 1 ? plat::D3DMCS_COLOR1 : plat::D3DMCS_MATERIAL);
    g_renderCache.diffuseSource = value;
    return Result(result);
}

int ApplySpecularMaterialSource(int value) {
    if (DeviceExists() == 0) return 0;
    if (!ShouldSend(g_renderCache.specularSource == value)) return 0;
    const plat::HRESULT result = DeviceSetRenderState(
        plat::D3DRS_SPECULARMATERIALSOURCE, value == 1 ? plat::D3DMCS_COLOR2 : plat::D3DMCS_MATERIAL);
    g_renderCache.specularSource = value;
    return Result(result);
}

// Lighting changes no vertex of the batch, so it is switched without drawing the batch first.
int ApplyLightingRenderState(int value) {
    if (DeviceExists() == 0) return 0;
    // The compare is done by hand rather than through ShouldSend, so no flush happens on a real
    // change.
    if (g_renderCache.force == 0 && g_renderCache.lighting == value) return 0;
    const plat::HRESULT result =
        DeviceSetRenderState(plat::D3DRS_LIGHTING, static_cast<std::uint32_t>(value));
    g_renderCache.lighting = value;
    UpdateLightingShaderIndex();
    return Result(result);
}

int ApplyAmbientColor(float red, float green, float blue, float alpha) {
    if (DeviceExists() == 0) return 0;
    if (g_renderCache.force == 0) FlushVertexBatch(0);
    // Packs the colour as alpha, red, green and blue from the high byte down; the batch is drawn
    // first even when the colour is unchanged.
    const std::uint32_t packed = Channel(alpha, 24) | Channel(red, 16) | Channel(green, 8) | Channel(blue, 0);
    const plat::HRESULT result = DeviceSetRenderState(plat::D3DRS_AMBIENT, packed);
    g_renderCache.ambient[0] = red;
    g_renderCache.ambient[1] = green;
    g_renderCache.ambient[2] = blue;
    g_renderCache.ambient[3] = alpha;
    UploadLightColorConstants();
    return Result(result);
}

int ApplyMaterial(const plat::D3DMATERIAL9* material) {
    if (DeviceExists() == 0) return 0;
    // The material is compared byte for byte, so the caller must pass a valid pointer, and, for
    // example, -0.0 and 0.0 count as different.
    const bool unchanged = std::memcmp(&g_renderCache.material, material, sizeof(*material)) == 0;
    if (!ShouldSend(unchanged)) return 0;
    const plat::HRESULT result = DeviceSetMaterial(material);
    g_renderCache.material = *material;
    StoreMaterialConstants();
    UploadLightColorConstants();
    return Result(result);
}

int ApplyDeviceLight(int slot, const plat::D3DLIGHT9* light) {
    if (DeviceExists() == 0 || slot < 0) return 0;
    // Every call draws the batch (unless forced) and sends the light; there is no unchanged check
    // for lights.
    if (g_renderCache.force == 0) FlushVertexBatch(0);
    const plat::HRESULT result = DeviceSetLight(static_cast<std::uint32_t>(slot), light);
    // Slots from kCachedLights upward reach the device but are not remembered, so their state is
    // unknown to the rest of the cache.
    if (slot < kCachedLights) {
        g_renderCache.lights[slot] = *light;
        g_renderCache.lightSet[slot] = 1;
    }
    if (slot < kShaderLightSlots) {
        StoreLightConstants(slot);
        // The block's ambient register holds the product with the material while the light is enabled;
        // a changed light whose enable state stays so gets it here, not from the enable setter.
        UploadLightColorConstants();
    }
    return Result(result);
}

int ApplyLightEnable(int slot, int enable) {
    if (DeviceExists() == 0 || slot < 0) return 0;
    const bool cached = slot < kCachedLights;
    // A slot beyond the cache can never count as unchanged, so it is always sent, with a flush
    // when not forced.
    if (!ShouldSend(cached && g_renderCache.lightEnabled[slot] == enable)) return 0;
    const plat::HRESULT result = DeviceEnableLight(static_cast<std::uint32_t>(slot), enable);
    if (cached) {
        g_renderCache.lightEnabled[slot] = enable;
        NoteHighestEnabledLight();
    }
    // Each light slot owns kLightBoolRegisters boolean registers starting at kLightBoolRegister;
    // the enable flag goes into the first register of its slot's block.
    if (g_renderCache.programmableShaders != 0 && slot < kShaderLightSlots) {
        const std::int32_t enabled = enable != 0 ? 1 : 0;
        StoreEngineBoolConstants(kLightBoolRegister + kLightBoolRegisters * slot, &enabled, 1);
    }
    // The light colour registers depend on which lights are enabled, so they are rewritten after
    // every enable change.
    UploadLightColorConstants();
    UpdateLightingShaderIndex();
    return Result(result);
}

int ApplyLightSlot(int slot, const plat::D3DLIGHT9* light, int enabled) {
    // The light itself is only sent when it is being enabled; disabling a slot leaves its last
    // light parameters on the device.
    if (enabled != 0) ApplyDeviceLight(slot, light);
    ApplyLightEnable(slot, enabled);
    return 0;
}

int UpdateLightingShaderIndex() {
    if (g_renderCache.programmableShaders == 0) return 0;
    // Builds both indices from the lighting switch, whether slots 0 to 2 are enabled, their types
    // and the fog mode, and mirrors them into the device state.
    const int lighting = g_renderCache.lighting != 0 ? 1 : 0;
    int types[kEmulatedLights];
    int anyEnabled = 0;
    for (int slot = 0; slot < kEmulatedLights; ++slot) {
        types[slot] = EmulatedType(slot);
        // The enable flag counts even when lighting is off, whereas EmulatedType then reports 0
        // for the slot.
        anyEnabled |= g_renderCache.lightEnabled[slot] != 0 ? 1 : 0;
    }
    // Fog adds its mode only while fog is enabled.
    const int fog = g_renderCache.fogEnable != 0 ? g_renderCache.fogMode : 0;
    // With lighting on, slot 0 enabled and directional (type 3, so 128 times 3) and fog off, the
    // first index is 24576 + 4096 + 384 = 29056.
    g_renderCache.emulationShaderIndex[0] =
        24576 * lighting + 4096 * anyEnabled + 512 * fog + 128 * types[0] + 32 * types[1] + 8 * types[2];
    // The same case gives 1728 + 432 + 72 times DirectionalClass(3), which is 2, so 2304 in all.
    g_renderCache.emulationShaderIndex[1] = 1728 * lighting + 432 * anyEnabled +
                                            72 * DirectionalClass(types[0]) +
                                            24 * DirectionalClass(types[1]) + 8 * DirectionalClass(types[2]);
    g_deviceState.lightingShaderIndex[0] = g_renderCache.emulationShaderIndex[0];
    g_deviceState.lightingShaderIndex[1] = g_renderCache.emulationShaderIndex[1];
    return 0;
}

void InvalidateMaterialSourceCache() {
    g_renderCache.diffuseSource = kUnknownSource;
    g_renderCache.specularSource = kUnknownSource;
}

}  // namespace vorna
