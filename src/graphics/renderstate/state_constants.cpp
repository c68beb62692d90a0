/*
 * Turns the cached fixed-function state into shader register values and writes them to the
 * engine's usage slot through StoreEngineFloatConstants and StoreEngineBoolConstants. Colours
 * become four floats, either copied, multiplied channel by channel or unpacked from a packed
 * 32-bit value. A light's block is filled in two parts: StoreViewSpaceLight writes registers 0..1
 * and StoreLightBlockTail writes 2..6. UploadLightColorConstants later overwrites the ambient
 * register of each enabled light with a product, so it must run after StoreLightConstants for that
 * product to stand. Every function reads g_renderCache, so the cache must already hold the state
 * being sent.
 */
#include "graphics/renderstate/state_constants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/drawstate/draw_state.h"
#include "graphics/math/vector_ops.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/shader/shader_constant_set.h"

namespace vorna {

namespace {

// The usage slot of the engine's own registers.
constexpr int kEngineSlot = 0;
// Sent as the fourth value of the fog range register.
constexpr float kEulerNumber = 2.7182817f;
constexpr float kChannelMax = 255.0f;

// Four contiguous floats, so &value.x of one value, or of an array's first element, can be passed
// as count consecutive registers.
struct FLOAT4 {
    float x;
    float y;
    float z;
    float w;
};

FLOAT4 Color(const plat::D3DCOLORVALUE& c) {
    return FLOAT4{c.r, c.g, c.b, c.a};
}

// Channel by channel: a light ambient of (0.5, 0.5, 0.5, 1) and a material ambient of (0.2, 0.4,
// 1, 1) give (0.1, 0.2, 0.5, 1).
FLOAT4 Product(const plat::D3DCOLORVALUE& a, const plat::D3DCOLORVALUE& b) {
    return FLOAT4{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// 0xAARRGGBB as (r, g, b, a) / 255.
FLOAT4 PackedColor(std::uint32_t color) {
    const auto channel = [color](int shift) {
        return static_cast<float>(color >> shift & 0xFF) / kChannelMax;
    };
    // For 0x80FF4000: r = 255/255 = 1, g = 64/255 ≈ 0.25, b = 0, a = 128/255 ≈ 0.50.
    return FLOAT4{channel(16), channel(8), channel(0), channel(24)};
}

void StoreFloat4(int kind, int first, const FLOAT4& value) {
    StoreEngineFloatConstants(kind, first, &value.x, 1);
}

// First register of a slot's seven-register vertex block; slot 2 gives 14 + 7 * 2 = 28.
int VertexBlock(int slot) {
    return kVertexLightBlockRegister + kLightBlockRegisters * slot;
}

// Slot 2 gives 32 + 7 * 2 = 46.
int PixelBlock(int slot) {
    return kPixelLightBlockRegister + kLightBlockRegisters * slot;
}

// Registers 3..7 of a light block: colours, range and attenuation, the spot cone.
void StoreLightBlockTail(int slot, const plat::D3DLIGHT9& light) {
    // Computed once because it is both stored and used in the cone denominator.
    const float cosHalfPhi = std::cos(light.Phi / 2);
    const FLOAT4 tail[5] = {
        Color(light.Diffuse),
        Color(light.Specular),
        Color(light.Ambient),
        {light.Range * light.Range, light.Falloff, light.Attenuation0, light.Attenuation1},
        {light.Attenuation2, cosHalfPhi, 1.0f / (std::cos(light.Theta / 2) - cosHalfPhi), 0.0f},
    };
    // The tail starts two registers into the block, after the position and direction; for slot 2
    // it fills vertex registers 30..34 and pixel registers 48..52.
    StoreEngineFloatConstants(SHADERCONST_VERTEX_FLOAT, VertexBlock(slot) + 2, &tail[0].x, 5);
    StoreEngineFloatConstants(SHADERCONST_PIXEL_FLOAT, PixelBlock(slot) + 2, &tail[0].x, 5);
    // Only the first three tail entries (diffuse, specular, ambient) are copied here; for slot 2
    // they fill pixel registers 15..17.
    StoreEngineFloatConstants(SHADERCONST_PIXEL_FLOAT,
                              kPixelLightColorRegister + kPixelLightColorRegisters * slot, &tail[0].x,
                              kPixelLightColorRegisters);
}

void StoreLightTypeFlags(int slot, std::int32_t type) {
    // These fill the second and third of the slot's three bool registers and leave the first as it
    // is. A point light gives (1, 0), a spot light (1, 1), and any other type (0, 0).
    const std::int32_t flags[2] = {type == plat::D3DLIGHT_POINT || type == plat::D3DLIGHT_SPOT ? 1 : 0,
                                   type == plat::D3DLIGHT_SPOT ? 1 : 0};
    StoreEngineBoolConstants(kLightBoolRegister + kLightBoolRegisters * slot + 1, flags, 2);
}

}  // namespace

void StoreEngineFloatConstants(int kind, int first, const float* values, int count) {
    SetShaderConstants(&g_shaderConstants, kind, kEngineSlot, first, values, count, 1);
}

void StoreEngineBoolConstants(int first, const std::int32_t* values, int count) {
    SetShaderConstants(&g_shaderConstants, SHADERCONST_VERTEX_BOOL, kEngineSlot, first, values, count, 1);
}

// The w of 1 and 0 marks the first register as a point and the second as a direction. The light is
// read from the cache, so it must be stored there first.
void StoreViewSpaceLight(int slot, const MAT4F& view) {
    const plat::D3DLIGHT9& light = g_renderCache.lights[slot];
    const VEC3F position{light.Position.x, light.Position.y, light.Position.z};
    const VEC3F direction{light.Direction.x, light.Direction.y, light.Direction.z};
    VEC3F viewPosition;
    VEC3F viewDirection;
    TransformPointByMatrix(&viewPosition, &position, &view);
    TransformDirectionByMatrix(&viewDirection, &direction, &view);
    const FLOAT4 pair[2] = {{viewPosition.x, viewPosition.y, viewPosition.z, 1.0f},
                            {viewDirection.x, viewDirection.y, viewDirection.z, 0.0f}};
    StoreEngineFloatConstants(SHADERCONST_VERTEX_FLOAT, VertexBlock(slot), &pair[0].x, 2);
    StoreEngineFloatConstants(SHADERCONST_PIXEL_FLOAT, PixelBlock(slot), &pair[0].x, 2);
}

void StoreLightConstants(int slot) {
    const plat::D3DLIGHT9& light = g_renderCache.lights[slot];
    StoreViewSpaceLight(slot, g_drawState.view);
    StoreLightBlockTail(slot, light);
    StoreLightTypeFlags(slot, light.Type);
}

int UploadLightColorConstants() {
    const RENDERSTATECACHE& cache = g_renderCache;
    const plat::D3DMATERIAL9& material = cache.material;
    // The loop runs up to the highest enabled light but never past slot 3. If highestEnabledLight
    // is below 0, no slot is visited and only the global term is written.
    const int last = std::min(cache.highestEnabledLight, kShaderLightSlots - 1);
    for (int slot = 0; slot <= last; ++slot) {
        // A disabled slot keeps whatever ambient its registers already hold.
        if (cache.lightEnabled[slot] == 0) continue;
        const FLOAT4 ambient = Product(cache.lights[slot].Ambient, material.Ambient);
        StoreFloat4(SHADERCONST_VERTEX_FLOAT, VertexBlock(slot) + kLightBlockAmbient, ambient);
        StoreFloat4(SHADERCONST_PIXEL_FLOAT, PixelBlock(slot) + kLightBlockAmbient, ambient);
        // The last of the slot's three pixel colour registers, 9 + 3 * slot + 2.
        StoreFloat4(
            SHADERCONST_PIXEL_FLOAT,
            kPixelLightColorRegister + kPixelLightColorRegisters * slot + kPixelLightColorRegisters - 1,
            ambient);
    }
    const float* global = cache.ambient;
    // Per channel, global ambient times material ambient plus emissive: 0.2 * 0.5 + 0.1 gives 0.2.
    const FLOAT4 globalTerm{global[0] * material.Ambient.r + material.Emissive.r,
                            global[1] * material.Ambient.g + material.Emissive.g,
                            global[2] * material.Ambient.b + material.Emissive.b,
                            global[3] * material.Ambient.a + material.Emissive.a};
    StoreFloat4(SHADERCONST_VERTEX_FLOAT, kGlobalAmbientRegister, globalTerm);
    StoreFloat4(SHADERCONST_PIXEL_FLOAT, kGlobalAmbientRegister, globalTerm);
    return 0;
}

void StoreMaterialConstants() {
    const plat::D3DMATERIAL9& material = g_renderCache.material;
    const FLOAT4 registers[3] = {
        Color(material.Diffuse), Color(material.Specular), {material.Power, 0, 0, 0}};
    StoreEngineFloatConstants(SHADERCONST_VERTEX_FLOAT, kVertexMaterialRegister, &registers[0].x, 3);
    StoreEngineFloatConstants(SHADERCONST_PIXEL_FLOAT, kPixelMaterialRegister, &registers[0].x, 3);
}

void StoreFogModeConstants(int value) {
    const auto mode = static_cast<std::uint32_t>(value);
    // Each of the first three flags matches exactly one mode. The fourth is set for any value
    // other than none, including unknown ones.
    const std::int32_t flags[4] = {mode == plat::D3DFOG_LINEAR ? 1 : 0, mode == plat::D3DFOG_EXP ? 1 : 0,
                                   mode == plat::D3DFOG_EXP2 ? 1 : 0, mode != plat::D3DFOG_NONE ? 1 : 0};
    StoreEngineBoolConstants(kFogModeBoolRegister, flags, 4);
}

void StoreFogColorConstant(std::uint32_t color) {
    FLOAT4 value = PackedColor(color);
    // The packed alpha is discarded, so the fog colour always has a w of 1.
    value.w = 1.0f;
    StoreFloat4(SHADERCONST_PIXEL_FLOAT, kFogColorRegister, value);
}

void StoreFogRangeConstant() {
    const RENDERSTATECACHE& cache = g_renderCache;
    // The two values let linear fog be computed as end/span + d * (-1/span) = (end - d)/span. With
    // start 10 and end 50 the register holds (1.25, -0.025, density, e), and a distance d of 30
    // gives 0.5.
    const float span = cache.fogEnd - cache.fogStart;
    StoreFloat4(SHADERCONST_VERTEX_FLOAT, kFogRangeRegister,
                FLOAT4{cache.fogEnd / span, -1.0f / span, cache.fogDensity, kEulerNumber});
}

void StoreTextureFactorConstant(std::uint32_t factor) {
    const FLOAT4 value = PackedColor(factor);
    // The engine slot's current pixel register. It is compared byte for byte, so only an identical
    // bit pattern is skipped, and a forced re-send writes even an equal value.
    const auto& held =
        g_shaderConstants.slots[SHADERCONST_PIXEL_FLOAT][kEngineSlot].values[kTextureFactorRegister];
    if (g_renderCache.force == 0 && std::memcmp(held, &value, sizeof(value)) == 0) return;
    StoreFloat4(SHADERCONST_PIXEL_FLOAT, kTextureFactorRegister, value);
}

}  // namespace vorna
