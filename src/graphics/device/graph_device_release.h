// Before a device reset the graphs give up their device objects; their records (size, format, tiles)
// stay so that the textures can be made again once the device is back.
#pragma once

namespace vorna {

// Releases every staging texture (the slots keep their shape), every graph's textures and every vertex
// and index buffer's device buffer. Returns 0.
int ReleaseGraphDeviceObjects();

}  // namespace vorna
