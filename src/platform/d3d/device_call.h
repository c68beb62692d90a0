// One call made on a device, as the recording fake keeps it: which operation, its integer arguments in
// order, the object it names (a texture, surface, declaration) and, for draws, the vertex bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

enum class DeviceOp : std::uint8_t {
    CreateTexture,
    CreateVolumeTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateRenderTarget,
    CreateDepthStencilSurface,
    CreateOffscreenPlainSurface,
    UpdateSurface,
    UpdateTexture,
    GetRenderTargetData,
    StretchRect,
    ColorFill,
    SetRenderTarget,
    SetDepthStencilSurface,
    BeginScene,
    EndScene,
    Clear,
    SetTransform,
    SetViewport,
    SetMaterial,
    SetLight,
    LightEnable,
    SetRenderState,
    SetTexture,
    SetTextureStageState,
    SetSamplerState,
    SetScissorRect,
    DrawPrimitiveUP,
    DrawIndexedPrimitiveUP,
    CreateVertexDeclaration,
    SetVertexDeclaration,
    SetFVF,
    SetVertexShader,
    SetPixelShader,
    SetVertexShaderConstantF,
    SetVertexShaderConstantI,
    SetVertexShaderConstantB,
    SetPixelShaderConstantF,
    SetPixelShaderConstantI,
    SetPixelShaderConstantB,
    SetDialogBoxMode,
    Present,
};

struct DeviceCall {
    DeviceOp op;
    std::uint32_t args[6];
    const void* object;
    std::vector<std::uint8_t> data;  // the vertices of a draw
};

}  // namespace plat
