/*
 * Makes vertex and index buffer handles whose entry carries its own system-memory copy in the same
 * allocation. Each handle gets a device buffer at once when the device can hold one; a failure
 * there still returns the handle.
 */
#include "graphics/buffer/device_buffer_create.h"

#include <cstdint>
#include <limits>

#include "graphics/buffer/device_buffer.h"
#include "graphics/buffer/device_buffer_objects.h"

namespace vorna {

namespace {

// The entry size is passed on as int, so header plus copy must fit in int32.
constexpr std::int64_t kLargestEntry = std::numeric_limits<std::int32_t>::max();

int CreateBufferHandle(HANDLETABLE* table, int elementSize, int elementCount) {
    if (elementSize <= 0 || elementCount <= 0) return -1;
    // The product is taken in 64 bits so it cannot overflow before the check; 32-byte elements
    // times 1000 add 32000 bytes beyond the header.
    const std::int64_t entryBytes = static_cast<std::int64_t>(sizeof(DEVICEBUFFERENTRY)) +
                                    static_cast<std::int64_t>(elementSize) * elementCount;
    if (entryBytes > kLargestEntry) return -1;
    const int handle = AllocateHandle(table, -1);
    if (handle < 0) return -1;
    if (ResizeHandleEntry(table, handle, static_cast<int>(entryBytes)) != 0) {
        // A handle whose entry could not grow is freed, so none is left without room for its copy.
        FreeHandle(table, handle);
        return -1;
    }
    auto* entry = reinterpret_cast<DEVICEBUFFERENTRY*>(CheckHandle(table, handle));
    entry->elementSize = elementSize;
    entry->elementCount = elementCount;
    // The copy starts right after the header struct.
    entry->systemCopy = reinterpret_cast<std::uint8_t*>(entry + 1);
    return handle;
}

}  // namespace

int CreateVertexBufferHandle(int elementSize, int elementCount) {
    const int handle = CreateBufferHandle(&g_deviceBufferTables.vertex, elementSize, elementCount);
    if (handle >= 0 && CanHoldDeviceBuffers()) CreateVertexDeviceBuffer(handle);
    return handle;
}

int CreateIndexBufferHandle(int elementSize, int elementCount) {
    const int handle = CreateBufferHandle(&g_deviceBufferTables.index, elementSize, elementCount);
    if (handle >= 0 && CanHoldDeviceBuffers()) CreateIndexDeviceBuffer(handle);
    return handle;
}

}  // namespace vorna
