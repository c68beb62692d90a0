// The full re-sends: the defaults a new device starts with, the cached states pushed to a device again,
// and the complete re-application after a device was made anew.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/shader/shader_constant_set.h"

namespace vorna {

namespace {

// ResendBasicStates gives stages 0..3 these texture coordinate indices and records them in each
// stage's cache entry.
constexpr int kBasicStages = 4;
constexpr std::int32_t kBasicTexCoordIndex[kBasicStages] = {0, 1, 1, 0};
constexpr int kLessEqual = plat::D3DCMP_LESSEQUAL;
constexpr int kSolid = plat::D3DFILL_SOLID;
constexpr int kClamp = plat::D3DTADDRESS_CLAMP;

// Device filter values for magnification, minification and mip levels. The anisotropic entry keeps
// linear filtering for mip levels.
struct FilterSet {
    std::uint32_t magnification;
    std::uint32_t minification;
    std::uint32_t mip;
};

// The filters a new device gets for the cached sampling mode.
constexpr FilterSet kStartFilters[3] = {
    {plat::D3DTEXF_POINT, plat::D3DTEXF_POINT, plat::D3DTEXF_POINT},
    {plat::D3DTEXF_LINEAR, plat::D3DTEXF_LINEAR, plat::D3DTEXF_LINEAR},
    {plat::D3DTEXF_ANISOTROPIC, plat::D3DTEXF_ANISOTROPIC, plat::D3DTEXF_LINEAR}};

// Render-state values are 32-bit integers, so float states such as fog start and fog end travel as
// their bit pattern; 1.0f is sent as its IEEE bits, not as the integer 1.
std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Copies sizeof(D3DMATRIX) raw bytes straight from the MAT4F, with no reordering of elements.
plat::D3DMATRIX ToDeviceMatrix(const MAT4F& matrix) {
    plat::D3DMATRIX device;
    std::memcpy(&device, &matrix, sizeof(device));
    return device;
}

void StartSamplers() {
    for (int s = 0; s < kSamplerCount; ++s) {
        // An address mode of 0 in the draw state is replaced in place by clamp, so the draw state,
        // the device and the cache all end up holding the same value.
        for (std::int32_t* mode :
             {&g_drawState.addressU[s], &g_drawState.addressV[s], &g_drawState.addressW[s]}) {
            if (*mode == 0) *mode = kClamp;
        }
        const auto sampler = static_cast<std::uint32_t>(s);
        DeviceSetSamplerState(sampler, plat::D3DSAMP_ADDRESSU,
                              static_cast<std::uint32_t>(g_drawState.addressU[s]));
        DeviceSetSamplerState(sampler, plat::D3DSAMP_ADDRESSV,
                              static_cast<std::uint32_t>(g_drawState.addressV[s]));
        DeviceSetSamplerState(sampler, plat::D3DSAMP_ADDRESSW,
                              static_cast<std::uint32_t>(g_drawState.addressW[s]));
        g_renderCache.addressU[s] = g_drawState.addressU[s];
        g_renderCache.addressV[s] = g_drawState.addressV[s];
        g_renderCache.addressW[s] = g_drawState.addressW[s];
        // This is the mode left over from before the start, since StartCachedValues resets it only
        // later. A mode outside 0..2 sends no filters at all.
        const int mode = g_renderCache.samplingMode;
        if (mode >= 0 && mode < 3) {
            DeviceSetSamplerState(sampler, plat::D3DSAMP_MAGFILTER, kStartFilters[mode].magnification);
            DeviceSetSamplerState(sampler, plat::D3DSAMP_MINFILTER, kStartFilters[mode].minification);
            DeviceSetSamplerState(sampler, plat::D3DSAMP_MIPFILTER, kStartFilters[mode].mip);
        }
        // Only the cache is set here; no anisotropy state goes to the device.
        g_renderCache.maxAnisotropy[s] = 1;
    }
}

// These go straight to the device without touching the cache. StartCachedValues later stores
// matching cached values for shade mode, lighting, specular and fog.
void StartRenderStates() {
    DeviceSetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
    DeviceSetRenderState(plat::D3DRS_LIGHTING, 1);
    DeviceSetRenderState(plat::D3DRS_SHADEMODE, plat::D3DSHADE_FLAT);
    DeviceSetRenderState(plat::D3DRS_DITHERENABLE, 0);
    DeviceSetRenderState(plat::D3DRS_SPECULARENABLE, 1);
    DeviceSetRenderState(plat::D3DRS_AMBIENTMATERIALSOURCE, plat::D3DMCS_MATERIAL);
    DeviceSetRenderState(plat::D3DRS_NORMALIZENORMALS, 1);
    DeviceSetRenderState(plat::D3DRS_FOGENABLE, 0);
    DeviceSetRenderState(plat::D3DRS_FOGVERTEXMODE, plat::D3DFOG_NONE);
    DeviceSetRenderState(plat::D3DRS_FOGCOLOR, 0);
    DeviceSetRenderState(plat::D3DRS_FOGSTART, FloatBits(0.0f));
    DeviceSetRenderState(plat::D3DRS_FOGEND, FloatBits(1.0f));
}

void ClearSentBlendState() {
    RENDERSTATECACHE& cache = g_renderCache;
    cache.alphaFunc = cache.alphaRef = cache.alphaTestEnable = cache.alphaBlendEnable = 0;
    cache.textureFactor = 0;
    cache.sourceBlend = cache.destinationBlend = cache.blendOp = 0;
    for (STAGESTATE& stage : cache.stages) {
        // Every stage is reset to no texture, texture and diffuse arguments, and a disabled
        // operation for both the colour and the alpha pair.
        stage = STAGESTATE{nullptr,
                           0,
                           0,
                           plat::D3DTA_TEXTURE,
                           plat::D3DTA_DIFFUSE,
                           plat::D3DTOP_DISABLE,
                           plat::D3DTA_TEXTURE,
                           plat::D3DTA_DIFFUSE,
                           plat::D3DTOP_DISABLE};
    }
    cache.stagesUsed = 0;
}

void StartCachedValues() {
    RENDERSTATECACHE& cache = g_renderCache;
    g_vertexBatch.packedColor = 0xFFFFFFFFu;
    cache.wipePosition = cache.wipeRange = -1;
    cache.userAlphaFunc = -1;
    cache.userAlphaRef = -1;
    // The viewport covers the whole device with depth 0..1; ResendCachedStates then forces it to
    // the device.
    cache.viewport = plat::D3DVIEWPORT9{0,
                                        0,
                                        static_cast<std::uint32_t>(g_screenState.deviceWidth),
                                        static_cast<std::uint32_t>(g_screenState.deviceHeight),
                                        0.0f,
                                        1.0f};
    cache.zEnable = 1;
    cache.zWrite = 0;
    cache.zFunc = kLessEqual;
    cache.depthBias = 0;
    cache.fillMode = kSolid;
    cache.shadeMode = plat::D3DSHADE_FLAT;
    cache.cullMode = 0;
    cache.specular = 1;
    cache.vertexColorUse = cache.vertexAlphaUse = 0;
    cache.blendMode = 0;
    cache.textureAlphaKind = cache.alphaTestKind = 0;
    cache.blendChanged = 1;
    cache.textureChanged = 0;
    cache.skipDraw = 0;
    // Set only after StartSamplers has read the previous mode.
    cache.samplingMode = SAMPLING_NONE_YET;
    cache.modeAnisotropy = 1;
    cache.fogEnable = cache.fogMode = 0;
    cache.fogColor = 0;
    cache.fogStart = 0.0f;
    cache.fogEnd = 1.0f;
    cache.lighting = 1;
    // Only target 0 is bound, to the back buffer; every other target starts empty.
    std::fill(std::begin(cache.renderTargets), std::end(cache.renderTargets), nullptr);
    cache.renderTargets[0] = g_deviceState.backBuffer;
    g_deviceState.sceneOpen = 0;
    cache.pendingTexture = nullptr;
    cache.pendingBlendTexture = nullptr;
    cache.blendGraphKind = 0;
    g_vertexBatch.dimension = BATCH_2D;
    g_vertexBatch.count = 0;
    SelectBatchKind(1);
}

}  // namespace

// Returns -1 without a device. During a forced re-send the pending batch is not drawn first.
int ResendBasicStates() {
    if (DeviceExists() == 0) return -1;
    RENDERSTATECACHE& cache = g_renderCache;
    if (cache.force == 0) FlushVertexBatch(0);
    for (int s = 0; s < kBasicStages; ++s) {
        const auto stage = static_cast<std::uint32_t>(s);
        DeviceSetSamplerState(stage, plat::D3DSAMP_ADDRESSU, static_cast<std::uint32_t>(cache.addressU[s]));
        DeviceSetSamplerState(stage, plat::D3DSAMP_ADDRESSV, static_cast<std::uint32_t>(cache.addressV[s]));
        DeviceSetTextureStageState(stage, plat::D3DTSS_TEXCOORDINDEX,
                                   static_cast<std::uint32_t>(kBasicTexCoordIndex[s]));
        cache.stages[s].texCoordIndex = kBasicTexCoordIndex[s];
        // The result argument is sent, and cached as current, only when tssArgTemp is set;
        // otherwise the cached resultArg is left unchanged.
        if (g_deviceState.tssArgTemp != 0) {
            DeviceSetTextureStageState(stage, plat::D3DTSS_RESULTARG, plat::D3DTA_CURRENT);
            cache.stages[s].resultArg = plat::D3DTA_CURRENT;
        }
    }
    DeviceSetRenderState(plat::D3DRS_SHADEMODE, static_cast<std::uint32_t>(cache.shadeMode));
    DeviceSetRenderState(plat::D3DRS_LIGHTING, static_cast<std::uint32_t>(cache.lighting));
    // The cull mode becomes none on the device and in the cache alike. ResendCachedStates calls
    // this before its own ApplyCullMode, which then sends that 0.
    DeviceSetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
    cache.cullMode = 0;
    DeviceSetRenderState(plat::D3DRS_DITHERENABLE, 0);
    // Both shaders are unbound, and the records of what the device had are dropped along with
    // them.
    DeviceSetVertexShader(nullptr);
    DeviceSetPixelShader(nullptr);
    ForgetDeviceShaderRecords();
    return 0;
}

// The order matters. Samplers and render states go straight to the device, the material is read
// back into the cache, and the cached values are reset; only then does ResendCachedStates push
// them all. StartSamplers must run before StartCachedValues because it reads the previous sampling
// mode.
int InitDefaultDeviceState() {
    if (DeviceExists() == 0) return -1;
    InitBatchBuffers();
    StartSamplers();
    StartRenderStates();
    DeviceGetMaterial(&g_renderCache.material);
    ClearSentBlendState();
    StartCachedValues();
    ResendCachedStates();
    OpenDeviceScene();
    PrepareDeviceDraw(nullptr, nullptr, 0);
    // StartCachedValues set blendChanged, so this commit always runs here.
    if (g_renderCache.blendChanged != 0 || g_renderCache.textureChanged != 0)
        CommitBlendState(0, nullptr, -1);
    return 0;
}

// Unlike the other re-sends, this returns 0 when there is no device. While force is 1, every
// setter sends regardless of the cache; it is cleared at the end, so after a nested call it is 0.
int ResendCachedStates() {
    if (DeviceExists() == 0) return 0;
    RENDERSTATECACHE& cache = g_renderCache;
    cache.force = 1;
    // A local copy, so the setter that writes the cache is not handed a pointer into that same
    // field; the material below is copied for the same reason.
    const plat::D3DVIEWPORT9 viewport = cache.viewport;
    ApplyViewport(&viewport);
    const plat::Rect scissor = cache.scissor;
    // An empty rectangle is not sent; for example, {0, 0, 0, 0} fails right > left.
    if (scissor.right > scissor.left && scissor.bottom > scissor.top) ApplyScissorRect(&scissor);
    SetPendingTexture(cache.pendingTexture);
    // Because force is set, no batch is drawn here. This call also resets cache.cullMode to 0
    // before ApplyCullMode below reads it.
    ResendBasicStates();
    ApplySamplerFilter(cache.samplingMode);
    CommitBlendState(0, nullptr, -1);
    ApplyZEnable(cache.zEnable);
    ApplyZWrite(cache.zWrite);
    ApplyZFunc(cache.zFunc);
    ApplyDepthBias(cache.depthBias);
    ApplyFillMode(cache.fillMode);
    ApplyCullMode(cache.cullMode);
    ApplyShadeMode(cache.shadeMode);
    const plat::D3DMATERIAL9 material = cache.material;
    ApplyMaterial(&material);
    ApplySpecularEnable(cache.specular);
    ApplyDiffuseMaterialSource(cache.diffuseSource);
    ApplySpecularMaterialSource(cache.specularSource);
    cache.force = 0;
    return 0;
}

// Returns -1 without a device. The pending texture and the batch are dropped without drawing, and
// every cached value then goes out under force.
int ReapplyAllDeviceStates() {
    if (DeviceExists() == 0) return -1;
    RENDERSTATECACHE& cache = g_renderCache;
    DeviceSetRenderState(plat::D3DRS_DITHERENABLE, 0);
    cache.force = 1;
    cache.pendingTexture = nullptr;
    g_vertexBatch.count = 0;
    // The pending blend mode and factor override are set from their own cached values before the
    // commit below sends them.
    SetPendingBlendMode(cache.blendMode, cache.textureAlphaKind, cache.alphaTestKind);
    SetPendingFactorOverride(cache.factorOverride);
    ApplyCullMode(cache.cullMode);
    ApplySamplerFilter(cache.samplingMode);
    ApplyShadeMode(cache.shadeMode);
    ApplyMaxAnisotropy(cache.modeAnisotropy);
    ApplyCullMode(cache.cullMode);
    // The address modes of every cached sampler, and below the texture transform of every cached
    // stage, are sent again from the cache.
    for (int s = 0; s < kCachedSamplers; ++s) {
        ApplySamplerAddressU(cache.addressU[s], s);
        ApplySamplerAddressV(cache.addressV[s], s);
        ApplySamplerAddressW(cache.addressW[s], s);
    }
    for (int s = 0; s < kCachedStages; ++s) {
        const MAT4F matrix = cache.textureTransform[s];
        ApplyTextureTransform(cache.textureTransformOn[s], &matrix, s);
    }
    ApplyFogEnable(cache.fogEnable);
    ApplyFogMode(cache.fogMode);
    ApplyFogColor(cache.fogColor);
    ApplyFogRange(cache.fogStart, cache.fogEnd);
    ApplyFogDensity(cache.fogDensity);
    ApplyZEnable(cache.zEnable);
    ApplyZWrite(cache.zWrite);
    ApplyZFunc(cache.zFunc);
    ApplyDepthBias(cache.depthBias);
    ApplyFillMode(cache.fillMode);
    // The transforms go from the draw state straight to the device rather than through a cached
    // setter.
    for (auto [state, matrix] :
         {std::pair{plat::D3DTS_WORLD, &g_drawState.world}, std::pair{plat::D3DTS_VIEW, &g_drawState.view},
          std::pair{plat::D3DTS_PROJECTION, &g_drawState.projection}}) {
        const plat::D3DMATRIX device = ToDeviceMatrix(*matrix);
        DeviceSetTransform(state, &device);
    }
    const plat::D3DMATERIAL9 material = cache.material;
    ApplyMaterial(&material);
    ApplySpecularEnable(cache.specular);
    ApplyDiffuseMaterialSource(cache.diffuseSource);
    ApplySpecularMaterialSource(cache.specularSource);
    ApplyAmbientColor(cache.ambient[0], cache.ambient[1], cache.ambient[2], cache.ambient[3]);
    ApplyLightingRenderState(cache.lighting);
    // Only slots that have a light set are sent, each one followed by its enable flag.
    for (int slot = 0; slot < kCachedLights; ++slot) {
        if (cache.lightSet[slot] == 0) continue;
        const plat::D3DLIGHT9 light = cache.lights[slot];
        ApplyDeviceLight(slot, &light);
        ApplyLightEnable(slot, cache.lightEnabled[slot]);
    }
    // The viewport and scissor both come from the draw area, not from the cache; a draw area of
    // (0, 0, 640, 480) gives a 640 by 480 viewport at (0, 0).
    const INTRECT& area = g_drawState.drawArea;
    ApplyViewportRect(area.left, area.top, area.right, area.bottom);
    const plat::Rect scissor{area.left, area.top, area.right, area.bottom};
    ApplyScissorRect(&scissor);
    // Every cached stage gets its own number as its coordinate index; ResendCachedStates below
    // then gives stages 0..3 the indices 0, 1, 1, 0 again.
    for (int s = 0; s < kCachedStages; ++s) {
        DeviceSetTextureStageState(static_cast<std::uint32_t>(s), plat::D3DTSS_TEXCOORDINDEX,
                                   static_cast<std::uint32_t>(s));
        cache.stages[s].texCoordIndex = s;
    }
    CommitBlendState(0, nullptr, -1);
    ResendCachedStates();
    ResendShaderConstants(&g_shaderConstants);
    cache.force = 0;
    return 0;
}

}  // namespace vorna
