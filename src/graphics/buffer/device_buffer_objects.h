// The device side of vertex and index buffers across a device's life: made for an entry, made again with
// the whole system-memory copy after a device rebuild, released before a device goes away.
#pragma once

#include "graphics/buffer/device_buffer.h"

namespace vorna {

// Whether the device in force can hold buffers: it processes vertices in hardware or has usable vertex
// shaders.
bool CanHoldDeviceBuffers();
// A device buffer for a vertex or index buffer entry that has none, filled with its system-memory copy;
// a failure is logged and leaves the entry without one. 0 or -1.
int CreateVertexDeviceBuffer(int vertexBuffer);
int CreateIndexDeviceBuffer(int indexBuffer);
// After a device rebuild: every entry gets its device buffer back when the device can hold buffers. 0.
int RecreateDeviceBuffers();
// Before a device goes away: every entry's device buffer is released and cleared. 0.
int ReleaseDeviceBuffers();

}  // namespace vorna
