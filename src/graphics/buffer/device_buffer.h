// Vertex and index buffer handles: each entry keeps a system-memory copy of its contents beside the device
// buffer, so that a device made anew can be filled again without asking the owner for the data.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

struct DEVICEBUFFERENTRY {
    HANDLEHEAD head;
    std::int32_t elementSize;  // bytes of one vertex or one index
    std::int32_t elementCount;
    std::uint8_t* systemCopy;  // elementSize * elementCount bytes
    // Null while there is no device, the device is lost, or it neither processes vertices in hardware nor
    // has usable vertex shaders.
    plat::Direct3DBuffer9* deviceBuffer;
};

struct DEVICEBUFFERTABLES {
    HANDLETABLE vertex;
    HANDLETABLE index;
};

extern DEVICEBUFFERTABLES g_deviceBufferTables;

// Part of the graphics start-up and shut-down. 0, or -1 when a table cannot be set up (none is left).
int StartUpDeviceBufferTables();
int ShutDownDeviceBufferTables();
// The delete callback of both tables: releases the device buffer only (the copy goes with the entry). 0.
int FreeDeviceBufferEntry(HANDLEHEAD* entry);

}  // namespace vorna
