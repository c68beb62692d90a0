// The render-state cache: the engine's memory of what the device has. A setter does nothing when the
// wanted value is the cached one; when it differs it first draws the pending vertex batch (its vertices
// were meant for the old state), then calls the device and keeps the value. The force flag sends every
// value regardless, without flushing, for the full re-sends after a device is made. The blend inputs of a
// draw are only recorded here as pending; the blend commit turns them into device states.
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

inline constexpr int kCachedSamplers = 8;
inline constexpr int kCachedStages = 8;
inline constexpr int kCachedLights = 256;
inline constexpr int kCachedRenderTargets = 16;
inline constexpr int SAMPLING_NONE_YET = 3;

// One texture stage as the device has it.
struct STAGESTATE {
    plat::Direct3DBaseTexture9* texture;
    std::int32_t texCoordIndex;
    std::int32_t resultArg;
    std::int32_t alphaArg1;
    std::int32_t alphaArg2;
    std::int32_t alphaOp;
    std::int32_t colorArg1;
    std::int32_t colorArg2;
    std::int32_t colorOp;
};

struct RENDERSTATECACHE {
    std::int32_t force;

    plat::D3DVIEWPORT9 viewport;
    plat::Rect scissor;
    plat::Direct3DSurface9* renderTargets[kCachedRenderTargets];

    std::int32_t zEnable;
    std::int32_t zWrite;
    std::int32_t zFunc;
    std::int32_t depthBias;
    std::int32_t fillMode;
    std::int32_t shadeMode;
    std::int32_t cullMode;  // 0 none, 1 counter-clockwise, 2 clockwise

    std::int32_t lighting;
    std::int32_t specular;
    std::int32_t diffuseSource;   // 1 vertex colour 1, 0 material; 255 unknown
    std::int32_t specularSource;  // 1 vertex colour 2, 0 material; 255 unknown
    float ambient[4];
    plat::D3DMATERIAL9 material;
    plat::D3DLIGHT9 lights[kCachedLights];
    std::int32_t lightEnabled[kCachedLights];
    std::int32_t lightSet[kCachedLights];
    std::int32_t highestEnabledLight;  // -1 when none

    std::int32_t addressU[kCachedSamplers];
    std::int32_t addressV[kCachedSamplers];
    std::int32_t addressW[kCachedSamplers];
    std::int32_t samplingMode;  // 0 point, 1 linear, 2 anisotropic, SAMPLING_NONE_YET
    std::int32_t magFilter[kCachedSamplers];
    std::int32_t minFilter[kCachedSamplers];
    std::int32_t mipFilter[kCachedSamplers];
    std::int32_t maxAnisotropy[kCachedSamplers];
    std::int32_t modeAnisotropy;
    std::int32_t stagesUsed;

    std::int32_t textureTransformOn[kCachedStages];
    MAT4F textureTransform[kCachedStages];

    std::int32_t fogEnable;
    std::int32_t fogMode;
    std::uint32_t fogColor;
    float fogStart;
    float fogEnd;
    float fogDensity;

    std::uint32_t fvf;
    plat::Direct3DVertexDeclaration9* declaration;
    plat::Direct3DVertexShader9* vertexShader;
    plat::Direct3DPixelShader9* pixelShader;
    std::int32_t programmableShaders;

    // The blend state as sent.
    std::int32_t alphaFunc;
    std::int32_t alphaRef;
    std::int32_t alphaTestEnable;
    std::int32_t alphaBlendEnable;
    std::uint32_t textureFactor;
    std::int32_t sourceBlend;
    std::int32_t destinationBlend;
    std::int32_t blendOp;
    STAGESTATE stages[kCachedStages];

    // Pending for the next commit.
    plat::Direct3DTexture9* pendingTexture;
    plat::Direct3DTexture9* pendingBlendTexture;
    float blendTextureWidth;
    float blendTextureHeight;
    float blendTextureInvWidth;
    float blendTextureInvHeight;
    std::int32_t blendGraphKind;  // 0 cross-fade, 1 wipe
    std::int32_t blendRatio;
    std::int32_t wipePosition;
    std::int32_t wipeRange;
    std::int32_t blendMode;
    std::int32_t textureAlphaKind;
    std::int32_t alphaTestKind;
    std::int32_t vertexColorUse;
    std::int32_t vertexAlphaUse;
    std::int32_t factorOverride;
    std::int32_t userAlphaFunc;  // -1: the default alpha test
    std::int32_t userAlphaRef;

    std::int32_t blendChanged;
    std::int32_t textureChanged;
    std::int32_t skipDraw;  // a wipe at its end position: the batch is not drawn

    // The last PrepareDeviceDraw.
    const void* lastDescription;
    plat::Direct3DTexture9* lastTexture;
    std::int32_t lastFlags;

    std::int32_t emulationShaderIndex[2];
};

extern RENDERSTATECACHE g_renderCache;

// Depth and raster.
int ApplyZEnable(int value);
int SwitchZEnable(int value);
int ApplyZWrite(int value);
int ApplyZFunc(int value);
int ApplyDepthBias(int value);
int ApplyFillMode(int value);
int ApplyShadeMode(int value);
int ApplyCullMode(int value);

// Lighting and material.
int ApplySpecularEnable(int value);
int ApplyDiffuseMaterialSource(int value);
int ApplySpecularMaterialSource(int value);
int ApplyLightingRenderState(int value);
int ApplyAmbientColor(float red, float green, float blue, float alpha);
int ApplyMaterial(const plat::D3DMATERIAL9* material);
int ApplyDeviceLight(int slot, const plat::D3DLIGHT9* light);
int ApplyLightEnable(int slot, int enable);
int ApplyLightSlot(int slot, const plat::D3DLIGHT9* light, int enabled);
// The two fixed-function emulation indices, while the device runs programmable shaders.
int UpdateLightingShaderIndex();
// The material sources are unknown (255) after a device is made, so the next setting is sent.
void InvalidateMaterialSourceCache();

// Samplers and texture transforms. A sampler of -1 means all eight.
int ApplySamplerFilter(int mode);
int ApplyMaxAnisotropy(int value);
int ApplySamplerAddressMode(int mode, int sampler);
int ApplySamplerAddressU(int mode, int sampler);
int ApplySamplerAddressV(int mode, int sampler);
int ApplySamplerAddressW(int mode, int sampler);
int ApplyTextureTransform(int enable, const MAT4F* matrix, int stage);

// Fog.
int ApplyFogEnable(int value);
int ApplyFogMode(int mode);
int ApplyFogColor(std::uint32_t color);
int ApplyFogRange(float start, float end);
int ApplyFogDensity(float density);

// Viewport, scissor, vertex input.
int ApplyViewport(const plat::D3DVIEWPORT9* viewport);
int ApplyViewportRect(int x1, int y1, int x2, int y2);
int ApplyScissorRect(const plat::Rect* rect);
int ApplyVertexFormat(std::uint32_t fvf);
// The device was made anew: the shaders, declaration and vertex format it had are unknown.
void ForgetDeviceShaderRecords();
// The device went with every object bound to it: no texture, surface, shader or declaration the cache
// remembers may be taken for a new object that happens to get the same address.
void ForgetDeviceObjectPointers();

// Pending blend inputs.
int SetPendingBlendMode(int mode, int textureAlphaKind, int alphaTestKind);
int SetPendingFactorOverride(int value);
int SetPendingAlphaTest(int reference, int comparison);
int SetPendingAlphaCompare(int comparison, int reference);
int SetPendingVertexAlphaUse(int value);
int SetPendingVertexColorUse(int value);
int SetPendingTexture(plat::Direct3DTexture9* texture);
int SetPendingBlendTexture(plat::Direct3DTexture9* texture, int width, int height);
int SetPendingBlendGraphParams(int kind, int first, int second);
// Drops a pending texture (or blend texture) so that the next draw commits without it.
int DropPendingTexture();
int DropPendingBlendTexture();

// Full re-sends.
int ResendBasicStates();
int InitDefaultDeviceState();
int ResendCachedStates();
int ReapplyAllDeviceStates();

}  // namespace vorna
