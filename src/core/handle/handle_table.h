// Handle tables: every resource is a signed 32-bit handle (type bits, check value, slot index) into a
// fixed-capacity table of its type, so a stale or foreign handle is refused instead of reaching another
// resource. Entries start with a HANDLEHEAD and count the background jobs still loading them.
#pragma once

#include <cstdint>

#include "core/handle/handle_link.h"
#include "core/thread/lock.h"
#include "vorna.h"

namespace vorna {

inline constexpr int kHandleTypeShift = 26;
inline constexpr int kHandleCheckShift = 16;
// Check values run 0..1022; the counter turns to 0 when it reaches this.
inline constexpr int kHandleCheckWrap = 1023;
inline constexpr int kHandleMaxCapacity = HANDLE_INDEX_MASK + 1;

struct HANDLEHEAD {
    std::int32_t check;
    std::int32_t handle;
    std::int32_t entrySize;  // the size at creation
    // Written by the queueing thread and the worker that ends the job; read through atomic access.
    std::int32_t pendingLoads;
    std::int32_t spare;
    std::int32_t jobIndex;  // job queue slot of the last job registered for the entry
    HANDLELINK link;
};

using HANDLEENTRYCALLBACK = int (*)(HANDLEHEAD* entry);
// Returns non-zero to keep the entry.
using HANDLEKEEPPREDICATE = int (*)(HANDLEHEAD* entry);

struct HANDLETABLE {
    std::int32_t setUp;
    HANDLEHEAD** slots;
    HANDLELINK head;  // the live list runs newest first from here
    HANDLELINK tail;
    std::int32_t typeBits;
    std::int32_t entrySize;
    std::int32_t capacity;
    std::int32_t liveCount;
    std::int32_t lowestIndex;
    std::int32_t highestIndex;
    std::int32_t checkCounter;  // survives shut-down and set-up
    CRITSECTION lock;
    HANDLEENTRYCALLBACK initEntry;    // called under the lock after an entry is made; result ignored
    HANDLEENTRYCALLBACK deleteEntry;  // called under the lock before an entry goes; 1 keeps it
    const char* typeName;
};

// 0, or -1 when the table is set up already, the shape is impossible (capacity outside 1..65536, entry
// smaller than its head) or the slot array cannot be allocated.
int SetUpHandleTable(HANDLETABLE* table, int typeBits, int entrySize, int capacity,
                     HANDLEENTRYCALLBACK initEntry, HANDLEENTRYCALLBACK deleteEntry, const char* typeName);
// The new handle, or -1. A wanted handle (not negative) asks for its slot and keeps its check bits.
int AllocateHandle(HANDLETABLE* table, int wantedHandle);
// 0 (also when the delete callback keeps the entry), or -1 for a handle not valid in the table. Waits for
// a running background job of the entry, serving main-thread calls meanwhile.
int FreeHandle(HANDLETABLE* table, int handle);
// Grows or shrinks an entry, moving it when needed; growth is zero-filled. 0 or -1.
int ResizeHandleEntry(HANDLETABLE* table, int handle, int newSize);
int FreeAllHandles(HANDLETABLE* table, HANDLEKEEPPREDICATE keep);
int ShutDownHandleTable(HANDLETABLE* table);
int AddPendingLoad(HANDLETABLE* table, int handle, int jobIndex);
int RemovePendingLoad(HANDLETABLE* table, int handle);

// The handle check every operation on a handle makes: the entry when the table is set up, the handle is
// not negative, carries the table's type bits and an index below the capacity, the slot holds an entry
// and its check value matches; else null. Reads under the table's lock, so a handle freed meanwhile by a
// worker is refused rather than read after its free.
HANDLEHEAD* CheckHandle(HANDLETABLE* table, int handle);
// The same lookup for a caller that holds the table's lock, or owns the handle so that no other thread
// can free it (the thread that queues its job, under the job queue's lock, which comes after table locks).
HANDLEHEAD* FindHandleEntry(HANDLETABLE* table, int handle);
// The same check for operations that need a loaded entry: also null while background loads are pending.
HANDLEHEAD* CheckLoadedHandle(HANDLETABLE* table, int handle);
// The slot index when the handle's sign, type bits and index fit a table of that shape, else -1; for the
// fixed tables of their own that some handle types keep.
int DecodeHandleIndex(int handle, int typeBits, int capacity);
int ComposeHandle(int check, int typeBits, int index);
int PendingLoadCount(const HANDLEHEAD* entry);

}  // namespace vorna
