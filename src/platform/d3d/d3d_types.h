// The records that cross the device interface: descriptions, locked areas, viewports, materials, lights,
// presentation parameters, display modes, adapter identity and capabilities.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_constants.h"
#include "platform/window/messages.h"

namespace plat {

struct D3DLOCKED_RECT {
    std::int32_t Pitch;
    void* pBits;
};

struct D3DBOX {
    std::uint32_t Left, Top, Right, Bottom, Front, Back;
};

struct D3DLOCKED_BOX {
    std::int32_t RowPitch;
    std::int32_t SlicePitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    std::uint32_t MultiSampleQuality;
    std::uint32_t Width;
    std::uint32_t Height;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t Depth;
};

struct D3DVIEWPORT9 {
    std::uint32_t X;
    std::uint32_t Y;
    std::uint32_t Width;
    std::uint32_t Height;
    float MinZ;
    float MaxZ;
};

// Row vectors: a point is multiplied from the left, the translation sits in the fourth row.
struct D3DMATRIX {
    float m[4][4];
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

struct D3DVECTOR {
    float x, y, z;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

inline constexpr std::int32_t D3DLIGHT_POINT = 1;
inline constexpr std::int32_t D3DLIGHT_SPOT = 2;
inline constexpr std::int32_t D3DLIGHT_DIRECTIONAL = 3;

struct D3DLIGHT9 {
    std::int32_t Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

struct D3DPRESENT_PARAMETERS {
    std::uint32_t BackBufferWidth;
    std::uint32_t BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    std::uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    std::uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    WindowHandle hDeviceWindow;
    std::int32_t Windowed;
    std::int32_t EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    std::uint32_t Flags;
    std::uint32_t FullScreen_RefreshRateInHz;
    std::uint32_t PresentationInterval;
};

struct D3DDISPLAYMODE {
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    std::uint32_t VendorId;
    std::uint32_t DeviceId;
};

// The capabilities the engine reads.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    std::uint32_t AdapterOrdinal;
    std::uint32_t PrimitiveMiscCaps;
    std::uint32_t RasterCaps;
    std::uint32_t TextureCaps;
    std::uint32_t MaxTextureWidth;
    std::uint32_t MaxTextureHeight;
    std::uint32_t MaxAnisotropy;
    std::uint32_t MaxTextureBlendStages;
    std::uint32_t MaxSimultaneousTextures;
    std::uint32_t MaxActiveLights;
    std::uint32_t MaxPrimitiveCount;
    std::uint32_t MaxVertexIndex;
    std::uint32_t MaxStreams;
    std::uint32_t VertexShaderVersion;  // 0xFFFEmmnn; 0 when there are none
    std::uint32_t MaxVertexShaderConst;
    std::uint32_t PixelShaderVersion;  // 0xFFFFmmnn; 0 when there are none
    std::uint32_t NumSimultaneousRTs;
};

// One element of a vertex declaration; a declaration ends with the element whose stream is 0xFF.
struct D3DVERTEXELEMENT9 {
    std::uint16_t Stream;
    std::uint16_t Offset;
    std::uint8_t Type;
    std::uint8_t Method;
    std::uint8_t Usage;
    std::uint8_t UsageIndex;
};

}  // namespace plat
