/*
 * Runs the slot array of a handle table under its lock: AllocateHandle picks a slot, stamps a
 * check value and links the entry at the front of the live list, while FreeHandle and
 * FreeAllHandles remove entries through the delete callback. lowestIndex and highestIndex bound
 * the used slots so slot choice and scans skip the empty ends. Background loads are counted per
 * entry through AddPendingLoad and RemovePendingLoad, and freeing an entry whose job is running
 * waits for that count to reach zero while serving main-thread calls. SetUpHandleTable must come
 * before any other call; ShutDownHandleTable frees everything but keeps the check counter.
 */
#include "core/handle/handle_table.h"

#include <atomic>

#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/thread/thread_rec.h"

namespace vorna {
namespace {

// pendingLoads is a plain int32_t in HANDLEHEAD; atomic_ref gives the queueing thread and the
// worker atomic access to it.
std::atomic_ref<std::int32_t> PendingLoads(HANDLEHEAD* entry) {
    return std::atomic_ref<std::int32_t>(entry->pendingLoads);
}

// Prefers the slot after the highest used one so that handles made in a row cost constant time.
int ChooseSlot(const HANDLETABLE* table, int wantedHandle) {
    // A wanted handle gets its own index only when that slot is inside the capacity and free;
    // otherwise the usual choice follows.
    if (wantedHandle >= 0) {
        const int wanted = wantedHandle & HANDLE_INDEX_MASK;
        if (wanted < table->capacity && table->slots[wanted] == nullptr) return wanted;
    }
    // Order: empty table gives 0, then the slot above highestIndex, then the one below
    // lowestIndex, then a scan from 0, which finds a gap because AllocateHandle has already
    // refused a full table. E.g. capacity 8, slots 2..7 used: 8 is not below 8, 1 is above 0, so
    // slot 1.
    if (table->liveCount == 0) return 0;
    if (table->highestIndex + 1 < table->capacity) return table->highestIndex + 1;
    if (table->lowestIndex - 1 > 0) return table->lowestIndex - 1;
    int index = 0;
    while (table->slots[index] != nullptr) ++index;
    return index;
}

int NextCheckValue(HANDLETABLE* table) {
    // The counter is raised before use: from 1021 it returns 1022, from 1022 it reaches 1023 and
    // returns 0.
    if (++table->checkCounter == kHandleCheckWrap) table->checkCounter = 0;
    return table->checkCounter;
}

void WidenUsedRange(HANDLETABLE* table, int index) {
    // liveCount already counts the new entry, so 1 means it is the only one and both bounds become
    // its index.
    if (table->liveCount == 1) {
        table->lowestIndex = index;
        table->highestIndex = index;
        return;
    }
    if (index < table->lowestIndex) table->lowestIndex = index;
    if (index > table->highestIndex) table->highestIndex = index;
}

void NarrowUsedRange(HANDLETABLE* table, int freedIndex) {
    // After the last entry goes the bounds reset to 0; otherwise a bound moves inward only when
    // the freed slot was that bound, and the loop stops at a remaining live entry.
    if (table->liveCount == 0) {
        table->lowestIndex = 0;
        table->highestIndex = 0;
        return;
    }
    if (freedIndex == table->highestIndex) {
        while (table->slots[table->highestIndex] == nullptr) --table->highestIndex;
    }
    if (freedIndex == table->lowestIndex) {
        while (table->slots[table->lowestIndex] == nullptr) ++table->lowestIndex;
    }
}

// Takes a queued job of the entry out of the queue; returns 1 when its job is running instead.
int DropQueuedJob(HANDLEHEAD* entry) {
    return RemoveAsyncJob(entry->jobIndex, 1) == kAsyncJobRunning ? 1 : 0;
}

// The entry is looked up under the lock each time: the job may resize (and so move) it meanwhile.
int PendingLoadsOf(HANDLETABLE* table, int handle) {
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    const int pending = entry != nullptr ? PendingLoads(entry).load() : 0;
    LeaveLock(&table->lock);
    return pending;
}

// Serves the workers' main-thread calls until the entry's running job has ended; a worker may be waiting
// for this very thread.
void WaitForPendingLoads(HANDLETABLE* table, int handle) {
    // WaitMilliseconds(0) yields between polls so the worker can run.
    while (PendingLoadsOf(table, handle) != 0) {
        ServeMainThreadCalls();
        WaitMilliseconds(0);
    }
}

void ReleaseEntry(HANDLETABLE* table, HANDLEHEAD* entry) {
    // liveCount drops and the slot is emptied before NarrowUsedRange, which relies on both.
    const int index = entry->handle & HANDLE_INDEX_MASK;
    RemoveLink(&entry->link);
    FreeTrackedMemory(entry);
    table->slots[index] = nullptr;
    --table->liveCount;
    NarrowUsedRange(table, index);
}

// The handle of the first entry at or after index that the predicate does not keep, or -1.
int NextHandleToFree(HANDLETABLE* table, int* index, HANDLEKEEPPREDICATE keep) {
    // index is moved past the found entry so the next call resumes after it; the lock is left
    // between calls so FreeHandle can take it.
    int handle = -1;
    EnterLock(&table->lock);
    for (; table->liveCount > 0 && *index <= table->highestIndex; ++*index) {
        HANDLEHEAD* entry = table->slots[*index];
        if (entry != nullptr && (keep == nullptr || keep(entry) == 0)) {
            handle = entry->handle;
            ++*index;
            break;
        }
    }
    LeaveLock(&table->lock);
    return handle;
}

}  // namespace

int SetUpHandleTable(HANDLETABLE* table, int typeBits, int entrySize, int capacity,
                     HANDLEENTRYCALLBACK initEntry, HANDLEENTRYCALLBACK deleteEntry, const char* typeName) {
    if (table->setUp) return -1;
    if (capacity < 1 || capacity > kHandleMaxCapacity || entrySize < static_cast<int>(sizeof(HANDLEHEAD))) {
        return WriteLogFormat("%sハンドルテーブルの設定値が不正です( 容量 %d  データサイズ %d )",
                              typeName != nullptr ? typeName : "", capacity, entrySize);
    }
    // The table is wiped but checkCounter kept, so check values after a new set-up continue
    // instead of restarting and matching old handles' check bits.
    const std::int32_t checkCounter = table->checkCounter;
    *table = HANDLETABLE{};
    table->checkCounter = checkCounter;
    table->typeBits = typeBits;
    table->entrySize = entrySize;
    table->capacity = capacity;
    table->initEntry = initEntry;
    table->deleteEntry = deleteEntry;
    table->typeName = typeName;
    table->slots = static_cast<HANDLEHEAD**>(
        AllocTrackedMemoryZeroed(static_cast<std::size_t>(capacity) * sizeof(HANDLEHEAD*), "", 0));
    if (table->slots == nullptr) return -1;
    InitLinkList(&table->head, &table->tail);
    InitLock(&table->lock);
    table->setUp = 1;
    return 0;
}

int AllocateHandle(HANDLETABLE* table, int wantedHandle) {
    if (!table->setUp) return -1;
    EnterLock(&table->lock);
    if (table->liveCount == table->capacity) {
        LeaveLock(&table->lock);
        return WriteLogFormat("%sハンドルの数が限界数( %d )に達していて新たなハンドルを作成できません",
                              table->typeName, table->capacity);
    }
    const int index = ChooseSlot(table, wantedHandle);
    auto* entry =
        static_cast<HANDLEHEAD*>(AllocTrackedMemoryZeroed(static_cast<std::size_t>(table->entrySize), "", 0));
    if (entry == nullptr) {
        LeaveLock(&table->lock);
        return WriteLogFormat("%sハンドルのデータを格納するメモリ領域の確保に失敗しました", table->typeName);
    }
    // A wanted handle keeps its check bits, so the same handle value comes back; e.g. check 5,
    // index 3 gives (5 << 16) | typeBits | 3.
    entry->check =
        wantedHandle >= 0 ? (wantedHandle & HANDLE_CHECK_MASK) >> kHandleCheckShift : NextCheckValue(table);
    entry->entrySize = table->entrySize;
    entry->handle = ComposeHandle(entry->check, table->typeBits, index);
    table->slots[index] = entry;
    ++table->liveCount;
    WidenUsedRange(table, index);
    InsertLinkAfter(&table->head, &entry->link, entry->handle, entry);
    // initEntry runs after the entry is in its slot and linked, still under the lock.
    if (table->initEntry != nullptr) table->initEntry(entry);
    LeaveLock(&table->lock);
    return entry->handle;
}

int FreeHandle(HANDLETABLE* table, int handle) {
    if (!table->setUp) return -1;
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    // A queued job is removed and freeing goes on; for a running one the lock is left so the
    // worker can take it to end the job, and the entry is looked up again after, since it may be
    // freed or moved meanwhile.
    if (entry != nullptr && PendingLoads(entry).load() != 0 && DropQueuedJob(entry)) {
        LeaveLock(&table->lock);
        WaitForPendingLoads(table, handle);
        EnterLock(&table->lock);
        entry = FindHandleEntry(table, handle);
    }
    if (entry == nullptr) {
        LeaveLock(&table->lock);
        return -1;
    }
    // A deleteEntry result of 1 leaves the entry in place, yet the call still returns 0.
    if (table->deleteEntry == nullptr || table->deleteEntry(entry) != 1) ReleaseEntry(table, entry);
    LeaveLock(&table->lock);
    return 0;
}

int ResizeHandleEntry(HANDLETABLE* table, int handle, int newSize) {
    if (!table->setUp) return -1;
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    if (entry == nullptr || newSize == entry->entrySize) {
        LeaveLock(&table->lock);
        return entry == nullptr ? -1 : 0;
    }
    if (newSize < static_cast<int>(sizeof(HANDLEHEAD))) {
        LeaveLock(&table->lock);
        return WriteLogFormat("%sハンドルのデータサイズ %d はヘッダより小さいため変更できません",
                              table->typeName, newSize);
    }
    auto* moved =
        static_cast<HANDLEHEAD*>(ReallocTrackedMemory(entry, static_cast<std::size_t>(newSize), "", 0));
    if (moved == nullptr) {
        LeaveLock(&table->lock);
        return -1;
    }
    // When realloc moves the block, the slot and both neighbours' links still point to the old
    // address, so each is set to the moved entry.
    if (moved != entry) {
        table->slots[handle & HANDLE_INDEX_MASK] = moved;
        moved->link.entry = moved;
        moved->link.previous->next = &moved->link;
        moved->link.next->previous = &moved->link;
    }
    LeaveLock(&table->lock);
    return 0;
}

int FreeAllHandles(HANDLETABLE* table, HANDLEKEEPPREDICATE keep) {
    if (!table->setUp) return -1;
    EnterLock(&table->lock);
    // First pass, under one lock: a queued job of each entry to go is removed and its count
    // zeroed, while a running job keeps its count so FreeHandle later waits for it.
    for (int index = table->lowestIndex; table->liveCount > 0 && index <= table->highestIndex; ++index) {
        HANDLEHEAD* entry = table->slots[index];
        if (entry == nullptr || (keep != nullptr && keep(entry) != 0)) continue;
        if (PendingLoads(entry).load() != 0 && !DropQueuedJob(entry)) PendingLoads(entry).store(0);
    }
    LeaveLock(&table->lock);
    // Each handle is looked up under the lock again: a job may delete its own handle meanwhile.
    int index = 0;
    for (int handle; (handle = NextHandleToFree(table, &index, keep)) >= 0;) FreeHandle(table, handle);
    return 0;
}

int ShutDownHandleTable(HANDLETABLE* table) {
    if (!table->setUp) return -1;
    FreeAllHandles(table, nullptr);
    // The slot array is freed only after every entry has gone through FreeHandle.
    FreeTrackedMemory(table->slots);
    DeleteLock(&table->lock);
    const std::int32_t checkCounter = table->checkCounter;
    *table = HANDLETABLE{};
    table->checkCounter = checkCounter;
    return 0;
}

int AddPendingLoad(HANDLETABLE* table, int handle, int jobIndex) {
    if (!table->setUp) return -1;
    // No table lock here, which the header allows for the thread that queues the job; jobIndex
    // records that job for DropQueuedJob.
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    if (entry == nullptr) return -1;
    PendingLoads(entry).fetch_add(1);
    entry->jobIndex = jobIndex;
    return 0;
}

int RemovePendingLoad(HANDLETABLE* table, int handle) {
    if (!table->setUp) return -1;
    EnterLock(&table->lock);
    HANDLEHEAD* entry = FindHandleEntry(table, handle);
    // The decrement is made under the lock, so PendingLoadsOf sees it in step with the slot
    // lookup; -1 when the handle is already gone.
    if (entry != nullptr) PendingLoads(entry).fetch_sub(1);
    LeaveLock(&table->lock);
    return entry != nullptr ? 0 : -1;
}

}  // namespace vorna
