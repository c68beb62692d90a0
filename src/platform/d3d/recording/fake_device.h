// The recording fake: a device with the interface of the OpenGL one that draws nothing but keeps every
// call made on it, holds every resource in memory (so copies, fills and clears of colour can be checked
// byte for byte) and takes its adapter from the test's profile. Tests select it with
// SelectDirect3DBackend(Direct3DBackend::Recording) and read what the engine did through the recording.
#pragma once

#include <vector>

#include "platform/d3d/adapter_profile.h"
#include "platform/d3d/d3d_interfaces.h"
#include "platform/d3d/device_call.h"
#include "platform/d3d/pixel_plane.h"

namespace plat {

struct FakeDeviceConfig {
    AdapterProfile profile;
    // How many CreateDevice calls fail (D3DERR_NOTAVAILABLE) before one succeeds; -1: all fail.
    int failingDeviceCreations = 0;
};

// The configuration the next fake Direct3D object takes; the default profile otherwise.
void ConfigureFakeDirect3D(const FakeDeviceConfig& config);
Direct3D9* CreateFakeDirect3D();

// Calls made on fake devices since the last clear, oldest first.
const std::vector<DeviceCall>& RecordedDeviceCalls();
void ClearRecordedDeviceCalls();
int CountRecordedCalls(DeviceOp op);
// SetRenderState calls for one state, and SetTextureStageState / SetSamplerState calls for one type.
int CountRecordedStateCalls(DeviceOp op, std::uint32_t state);

// The next count resource creations of a fake device fail with D3DERR_OUTOFVIDEOMEMORY.
void FailNextFakeResourceCreations(int count);
// What TestCooperativeLevel of fake devices answers (D3D_OK at first).
void SetFakeCooperativeLevel(HRESULT level);
// The memory pixels of a surface of a fake device (any kind of surface, render targets included).
const PixelPlane* FakeSurfacePixels(Direct3DSurface9* surface);

}  // namespace plat
