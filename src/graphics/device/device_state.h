// What the engine holds of the Direct3D side: the library, the Direct3D object and the device, the
// settings of device creation, the formats the survey chose for each texture-format index, the main
// surfaces, the capabilities the engine reads, and whether a scene is open.
#pragma once

#include <cstdint>

#include "graphics/device/texture_formats.h"
#include "platform/d3d/d3d_interfaces.h"
#include "platform/d3d/d3d_library.h"

namespace vorna {

struct DEVICESTATE {
    const plat::Direct3DLibrary* library;
    plat::Direct3D9* direct3d;
    // The same object seen through the extended interface; our library offers none, so this stays null.
    plat::Direct3D9* direct3dEx;
    plat::Direct3DDevice9* device;
    plat::Direct3DSwapChain9* swapChain;
    std::int32_t extendedPathFailed;
    std::int32_t multithreadedDevice;
    std::int32_t adapterChoice;
    std::int32_t adapterIndex;
    std::int32_t softwareVertexProcessingOnly;
    std::int32_t hardwareVertexProcessing;
    std::int32_t vertexShadersUsable;
    std::int32_t pixelShadersUsable;
    std::int32_t compositionPolicy;
    std::uint32_t halVertexShaderVersion;
    std::int32_t lightingShaderIndex[2];
    std::int32_t multiSampleCount;
    std::int32_t multiSampleQuality;
    std::int32_t backBufferLockFaster;
    std::int32_t screenFormat;
    std::int32_t textureFormats[kTexFormatListSize];  // 0: none usable
    plat::Direct3DSurface9* backBuffer;
    plat::Direct3DSurface9* subBackBuffer;
    plat::Direct3DSurface9* depthSurface;
    std::int32_t depthWidth;
    std::int32_t depthHeight;
    std::int32_t depthSizeSet;
    plat::D3DCAPS9 caps;
    std::int32_t tssArgTemp;
    std::int32_t blendOpSupported;  // reverse subtraction in the blend unit
    std::int32_t pow2Required;
    std::int32_t nonPow2Conditional;
    std::int32_t maxTextureSize;
    std::int32_t maxPrimitiveCount;
    std::int32_t renderTargetCount;
    plat::Direct3DVolumeTexture9* maxBrightnessTexture;
    std::int32_t sceneOpen;
};

extern DEVICESTATE g_deviceState;

// The adapter every adapter-level call uses.
std::uint32_t ChosenAdapter();

// Full screen whose device is made windowed over a display mode the engine switched itself (the screen is
// shown enlarged or in part).
bool IsWindowedOverSwitchedMode();
int LoadD3D9Library();
int FreeD3D9Library();
int CreateDirect3DObject();
int ReleaseDirect3DObject();
int IsDirect3DCreated();
int IsDirect3DExCreated();
int DeviceExists();
// 0, -1 when no device could be made, -2 when the extended path failed altogether.
int CreateDirect3DDevice();
int SetUpDirect3DDevice();
int ReleaseDirect3DDevice();
int FindSupportedMultiSample(int format, int* count, int* quality, int exact);
int CreateDepthBuffer();
int AllocateSubBackBuffer();
// Releases the depth buffer, the sub back buffer, the back buffer and the max-brightness volume texture.
int ReleaseDeviceSurfaces();
int ComputeMaxBrightnessRgb(int red, int green, int blue, int* outRed, int* outGreen, int* outBlue);
int BuildMaxBrightnessVolumeTexture();

// The scene bracket: BeginScene once until it is closed.
int OpenDeviceScene();
int CloseDeviceScene();

}  // namespace vorna
