// The device set-up before a draw's vertices enter the batch: shaders, lighting, depth, fill, fog, the
// blend inputs, shading, sampling, culling and address modes, each sent only when it changes.
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/light/light.h"
#include "graphics/renderstate/render_state_cache.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr int kClampAddress = plat::D3DTADDRESS_CLAMP;
// Without user address modes, only the first four samplers are clamped.
constexpr int kClampedSamplers = 4;
// A bright colour of plain white needs no vertex colour.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A lit draw brings the device's lights and material up to date and takes the material colours from the
// vertex colours; any other draw switches lighting off.
void ApplyLighting(int flags) {
    if ((flags & DRAWFLAG_LIGHTING) == 0 || g_lightTable.lightingOff != 0) {
        if (g_renderCache.lighting != 0) ApplyLightingRenderState(0);
        return;
    }
    // Changed lights go through RefreshDeviceLights. Otherwise lighting is only switched on if the
    // cache has it off.
    if (g_lightTable.lightsChanged != 0 || g_lightTable.resendAll != 0) {
        RefreshDeviceLights();
    } else if (g_renderCache.lighting == 0) {
        ApplyLightingRenderState(1);
    }
    if (g_drawMaterial.changed != 0) {
        ApplyMaterial(&g_drawMaterial.material);
        g_drawMaterial.changed = 0;
    }
    // Both material sources are set on every lit draw.
    ApplyDiffuseMaterialSource(1);
    ApplySpecularMaterialSource(1);
}

// With depth off, a 2D draw also stops depth writes, while a 3D draw keeps its write state.
void ApplyDepthSettings(const ZSETTINGS& settings, bool twoD) {
    if (settings.enable == 0) {
        ApplyZEnable(0);
        if (twoD) ApplyZWrite(0);
        return;
    }
    ApplyZEnable(settings.enable);
    ApplyZWrite(settings.write);
    ApplyZFunc(settings.comparison);
    ApplyDepthBias(settings.bias);
}

// Which alpha the texture gives: blended alpha (1), or the alpha test of a transparent-colour format
// when the draw is nearest-texel and the mode keeps or replaces the screen.
void ChooseAlphaKinds(const TEXFORMATREQUEST* description, plat::Direct3DTexture9* texture, int flags,
                      int* textureAlphaKind, int* alphaTestKind) {
    *textureAlphaKind = 0;
    *alphaTestKind = 0;
    // With no texture, no description or no transparent flag, both kinds stay 0. They also stay 0
    // when the format has neither alpha nor an alpha test.
    if (texture == nullptr || description == nullptr || (flags & DRAWFLAG_TRANSPARENT) == 0) return;
    if (description->alphaChannel == 0 && description->alphaTest == 0) return;
    const int mode = g_drawState.blendMode;
    const bool filtered = (flags & DRAWFLAG_EXACT) == 0 && g_drawState.samplingMode == SAMPLING_BILINEAR;
    // Any mode other than opaque or keep-destination takes blended alpha, and so does bilinear
    // sampling without DRAWFLAG_EXACT. Alpha blending with nearest texels therefore gives kind 1
    // and no alpha test. Opaque with exact texels keeps the format's own kinds.
    if ((mode != BLENDING_OPAQUE && mode != BLENDING_KEEP_DEST) || filtered) {
        *textureAlphaKind = 1;
        return;
    }
    *textureAlphaKind = description->alphaChannel;
    *alphaTestKind = description->alphaTest;
}

void RecordBlendInputs(const TEXFORMATREQUEST* description, plat::Direct3DTexture9* texture, int flags) {
    int textureAlphaKind = 0;
    int alphaTestKind = 0;
    ChooseAlphaKinds(description, texture, flags, &textureAlphaKind, &alphaTestKind);
    // Vertex colour is used when flagged or when the bright colour is not white. Vertex alpha is
    // used when flagged or whenever the mode is not opaque.
    const int vertexColor = (flags & DRAWFLAG_VERTEX_COLOR) != 0 || DrawBrightColor() != kWhite ? 1 : 0;
    const int vertexAlpha =
        (flags & DRAWFLAG_VERTEX_ALPHA) != 0 || g_drawState.blendMode != BLENDING_OPAQUE ? 1 : 0;
    SetPendingBlendMode(g_drawState.blendMode, textureAlphaKind, alphaTestKind);
    SetPendingVertexColorUse(vertexColor);
    SetPendingVertexAlphaUse(vertexAlpha);
    SetPendingTexture(texture);
    SetPendingAlphaCompare(g_drawState.userAlphaFunc, g_drawState.userAlphaRef);
    // The commit runs only when a change flag is set, so an unchanged draw sends no blend state.
    if (g_renderCache.blendChanged != 0 || g_renderCache.textureChanged != 0)
        CommitBlendState(0, nullptr, -1);
}

constexpr int kAllStages = -1;

void ApplyPendingTextureTransform() {
    PENDINGTEXTURETRANSFORM& transform = g_drawState.textureTransform;
    if (transform.pending == 0) return;
    // Cleared first, so each change is applied once.
    transform.pending = 0;
    ApplyTextureTransform(transform.enable, &transform.matrix, kAllStages);
}

void ApplyAddressModes(int flags) {
    if ((flags & DRAWFLAG_USER_ADDRESS) != 0) {
        for (int s = 0; s < kSamplerCount; ++s) {
            ApplySamplerAddressU(g_drawState.addressU[s], s);
            ApplySamplerAddressV(g_drawState.addressV[s], s);
        }
        return;
    }
    for (int s = 0; s < kClampedSamplers; ++s) ApplySamplerAddressMode(kClampAddress, s);
}

}  // namespace

// Only shaders the cache holds are unset. The cached format and declaration are cleared together
// with the vertex shader.
void RemoveShaders() {
    RENDERSTATECACHE& cache = g_renderCache;
    if (cache.vertexShader != nullptr) {
        DeviceSetVertexShader(nullptr);
        cache.vertexShader = nullptr;
        cache.fvf = 0;
        cache.declaration = nullptr;
    }
    if (cache.pixelShader != nullptr) {
        DeviceSetPixelShader(nullptr);
        cache.pixelShader = nullptr;
    }
}

int PrepareDeviceDraw(const TEXFORMATREQUEST* description, plat::Direct3DTexture9* texture, int flags) {
    if (DeviceExists() == 0) return -1;
    if ((flags & DRAWFLAG_KEEP_SHADERS) == 0) RemoveShaders();
    ApplyLighting(flags);
    ApplySpecularEnable((flags & DRAWFLAG_SPECULAR) != 0 ? 1 : 0);
    const bool threeD = (flags & DRAWFLAG_3D_DEPTH) != 0;
    // DRAWFLAG_3D_DEPTH picks the 3D depth settings; any other draw counts as 2D.
    ApplyDepthSettings(threeD ? g_drawState.z3D : g_drawState.z2D, !threeD);
    ApplyFillMode(g_drawState.fillMode);
    ApplyFogEnable((flags & DRAWFLAG_FOG) != 0 ? g_drawState.fog.enable : 0);
    // Blend inputs are recorded after the depth settings are applied, and the textured commit
    // reads the cached zEnable. DRAWFLAG_KEEP_BLEND skips both recording and commit, keeping the
    // previous blend state and texture.
    if ((flags & DRAWFLAG_KEEP_BLEND) == 0) RecordBlendInputs(description, texture, flags);
    ApplyShadeMode((flags & DRAWFLAG_GOURAUD) != 0 ? plat::D3DSHADE_GOURAUD : plat::D3DSHADE_FLAT);
    ApplySamplerFilter(g_drawState.samplingMode);
    ApplyMaxAnisotropy(g_drawState.maxAnisotropy);
    // Culling is 0 unless DRAWFLAG_USER_CULL takes the draw state's 3D cull mode.
    ApplyCullMode((flags & DRAWFLAG_USER_CULL) != 0 ? g_drawState.cullMode3D : 0);
    ApplyPendingTextureTransform();
    ApplyAddressModes(flags);
    // The draw's description, texture and flags are kept in the cache after everything else is
    // sent.
    g_renderCache.lastDescription = description;
    g_renderCache.lastTexture = texture;
    g_renderCache.lastFlags = flags;
    return 0;
}

}  // namespace vorna
