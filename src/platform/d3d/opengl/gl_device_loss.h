// A test's stand-in for losing the device: OpenGL contexts are not lost the way the engine's device can
// be, so a test marks the devices that exist now as lost. Such a device answers TestCooperativeLevel with
// D3DERR_DEVICELOST and fails every Present until it is released; devices made afterwards are sound.
#pragma once

#include <cstdint>

namespace plat {

using GlDeviceSerial = std::uint64_t;

// Each OpenGL device takes the next serial when it is made.
GlDeviceSerial NextGlDeviceSerial();
bool IsGlDeviceMarkedLost(GlDeviceSerial serial);
void MarkExistingGlDevicesLost();

}  // namespace plat
