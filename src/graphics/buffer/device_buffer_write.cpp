/*
 * Writes a range of elements into a vertex or index buffer entry: first into the locked device
 * buffer when there is one, then into the system-memory copy, so both hold the same bytes. The two
 * entry points differ only in table and log text.
 */
#include "graphics/buffer/device_buffer_write.h"

#include <cstddef>
#include <cstring>

#include "core/log/log.h"
#include "graphics/buffer/device_buffer.h"
#include "graphics/device/device_calls.h"

namespace vorna {

namespace {

// A negative count, or data missing for a count, would make the copy below read or write out of bounds.
bool IsRangeInside(const DEVICEBUFFERENTRY& entry, int firstElement, const void* data, int elementCount) {
    if (firstElement < 0 || elementCount < 0 || (data == nullptr && elementCount > 0)) return false;
    // The sum is taken in 64 bits so it cannot wrap. With a 100-element entry, first 90 and count
    // 10 pass, while count 11 fails.
    return static_cast<long long>(firstElement) + elementCount <= entry.elementCount;
}

int WriteDeviceBufferData(HANDLETABLE* table, const char* lockFailure, int firstElement, const void* data,
                          int elementCount, int handle) {
    auto* entry = reinterpret_cast<DEVICEBUFFERENTRY*>(CheckLoadedHandle(table, handle));
    if (entry == nullptr || !IsRangeInside(*entry, firstElement, data, elementCount)) return -1;
    // Byte offsets: element 3 of 12-byte elements starts at 36.
    const auto offset = static_cast<std::size_t>(firstElement) * static_cast<std::size_t>(entry->elementSize);
    const auto bytes = static_cast<std::size_t>(elementCount) * static_cast<std::size_t>(entry->elementSize);
    if (entry->deviceBuffer != nullptr) {
        void* locked = nullptr;
        // The same lock call serves both kinds; flags 0 lock without hints.
        if (VertexBufferLock(entry->deviceBuffer, static_cast<std::uint32_t>(offset),
                             static_cast<std::uint32_t>(bytes), &locked, 0) != plat::D3D_OK) {
            WriteLogText(lockFailure);
            return -1;
        }
        // A count of 0 still locks and unlocks but copies nothing.
        if (bytes != 0) std::memcpy(locked, data, bytes);
        VertexBufferUnlock(entry->deviceBuffer);
    }
    // The copy is written only after the device write has gone through, so a failed lock leaves it
    // unchanged.
    if (bytes != 0) std::memcpy(entry->systemCopy + offset, data, bytes);
    return 0;
}

}  // namespace

int WriteVertexBufferData(int firstElement, const void* data, int elementCount, int vertexBuffer) {
    return WriteDeviceBufferData(&g_deviceBufferTables.vertex, "頂点バッファのロックに失敗しました\n",
                                 firstElement, data, elementCount, vertexBuffer);
}

int WriteIndexBufferData(int firstElement, const void* data, int elementCount, int indexBuffer) {
    return WriteDeviceBufferData(&g_deviceBufferTables.index, "インデックスバッファのロックに失敗しました\n",
                                 firstElement, data, elementCount, indexBuffer);
}

}  // namespace vorna
