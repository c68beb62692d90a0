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

HANDLEHEAD* FindHandleEntry(HANDLETABLE* table, int handle) {
    const int index = DecodeHandleIndex(handle, table->typeBits, table->capacity);
    if (index < 0) return nullptr;
    HANDLEHEAD* entry = table->slots[index];
    if (entry == nullptr || (entry->check << kHandleCheckShift) != (handle & HANDLE_CHECK_MASK))
        return nullptr;
    return entry;
}

// A worker whose background load failed frees its handle while the main thread may be checking it: the
// slot and the entry are read under the table's lock, so the check never reads a freed entry.
HANDLEHEAD* CheckHandle(HANDLETABLE* table, int handle) {
    if (!table->setUp) return nullptr;
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    LeaveLock(&table->lock);
    return entry;
}

// A loaded entry has no job left that could free it, so it stays valid after the lock is left.
HANDLEHEAD* CheckLoadedHandle(HANDLETABLE* table, int handle) {
    if (!table->setUp) return nullptr;
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    if (entry != nullptr && PendingLoadCount(entry) != 0) entry = nullptr;
    LeaveLock(&table->lock);
    return entry;
}

}  // namespace vorna
