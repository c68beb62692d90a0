/*
 * Sets up and tears down the vertex and index buffer handle tables, both with
 * DEVICEBUFFERENTRY-sized entries, the same no-op init and the same delete callback. Start-up is
 * all or nothing: if the index table fails, the vertex table is shut down again.
 */
#include "core/handle/handle_types.h"
#include "graphics/buffer/device_buffer.h"
#include "graphics/device/device_calls.h"

namespace vorna {

namespace {

// Nothing to set up; CreateBufferHandle fills the fields.
int InitDeviceBufferEntry(HANDLEHEAD* /*entry*/) {
    return 0;
}

}  // namespace

DEVICEBUFFERTABLES g_deviceBufferTables;

int StartUpDeviceBufferTables() {
    DEVICEBUFFERTABLES& tables = g_deviceBufferTables;
    if (SetUpHandleTableOfType(&tables.vertex, HTYPE_VERTEXBUFFER, sizeof(DEVICEBUFFERENTRY),
                               InitDeviceBufferEntry, FreeDeviceBufferEntry) != 0) {
        return -1;
    }
    if (SetUpHandleTableOfType(&tables.index, HTYPE_INDEXBUFFER, sizeof(DEVICEBUFFERENTRY),
                               InitDeviceBufferEntry, FreeDeviceBufferEntry) != 0) {
        ShutDownHandleTable(&tables.vertex);
        return -1;
    }
    return 0;
}

int ShutDownDeviceBufferTables() {
    for (HANDLETABLE* table : {&g_deviceBufferTables.vertex, &g_deviceBufferTables.index}) {
        // Tables never set up are skipped, so shut-down is harmless after a failed start-up.
        if (table->setUp == 0) continue;
        FreeAllHandles(table, nullptr);
        ShutDownHandleTable(table);
    }
    return 0;
}

int FreeDeviceBufferEntry(HANDLEHEAD* entry) {
    auto* buffer = reinterpret_cast<DEVICEBUFFERENTRY*>(entry);
    // Only the device buffer is released; the copy lives inside the entry's own memory.
    if (buffer->deviceBuffer != nullptr) {
        ReleaseComObject(buffer->deviceBuffer);
        buffer->deviceBuffer = nullptr;
    }
    return 0;
}

}  // namespace vorna
