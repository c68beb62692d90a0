#include <atomic>

#include "core/handle/handle_table.h"

namespace vorna {

int ComposeHandle(int check, int typeBits, int index) {
    return (check << kHandleCheckShift) | typeBits | index;
}

int DecodeHandleIndex(int handle, int typeBits, int capacity) {
    if (handle < 0 || (handle & HANDLE_TYPE_MASK) != typeBits) return -1;
    const int index = handle & HANDLE_INDEX_MASK;
    return index < capacity ? index : -1;
}

int PendingLoadCount(const HANDLEHEAD* entry) {
    return std::atomic_ref<std::int32_t>(const_cast<HANDLEHEAD*>(entry)->pendingLoads).load();
}

HANDLEHEAD* CheckHandle(HANDLETABLE* table, int handle) {
    if (!table->setUp) return nullptr;
    const int index = DecodeHandleIndex(handle, table->typeBits, table->capacity);
    if (index < 0) return nullptr;
    HANDLEHEAD* entry = table->slots[index];
    if (entry == nullptr || (entry->check << kHandleCheckShift) != (handle & HANDLE_CHECK_MASK))
        return nullptr;
    return entry;
}

HANDLEHEAD* CheckLoadedHandle(HANDLETABLE* table, int handle) {
    HANDLEHEAD* entry = CheckHandle(table, handle);
    if (entry == nullptr || PendingLoadCount(entry) != 0) return nullptr;
    return entry;
}

}  // namespace vorna
