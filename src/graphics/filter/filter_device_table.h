// The filter device table of a running device (filter_shader_device.h) made of the engine's shader
// handles, user-shader bindings and constant set: installed when a device starts, so that filters and
// blends run as shader passes while the device offers programmable shaders, and removed when it goes.
#pragma once

namespace vorna {

void InstallDeviceFilterTable();
void RemoveDeviceFilterTable();

}  // namespace vorna
