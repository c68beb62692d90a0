/*
 * Keeps every engine block in one doubly linked list, with the newest at g_trackedMemory.head and
 * a static sentinel record at the older end, installed by the first allocation. Allocation, resize
 * and free each run under TrackedMemoryLockScope. Each checks the guards of every block whose
 * links it is about to change, writes the header and both guard copies through the guard helpers,
 * and relinks the neighbours. Each then logs according to the watch switches, and allocation and
 * resize may also check every block afterwards.
 */
#include "core/memory/tracked_memory.h"

#include <array>
#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_heap.h"
#include "core/memory/tracked_memory_guards.h"
#include "core/memory/tracked_memory_lock.h"

namespace vorna {

TRACKEDMEMORYSTATE g_trackedMemory{};

namespace {

constexpr unsigned char kNameFill = 0xA5;
constexpr std::size_t kNameKeptChars = kTrackedNameBytes - 1;

// The list's end: a header-shaped record with size 0, its tail guard right behind it.
alignas(TRACKEDBLOCK) unsigned char g_sentinelStorage[sizeof(TRACKEDBLOCK) + kTrackedGuardBytes];

TRACKEDBLOCK* Sentinel() {
    return reinterpret_cast<TRACKEDBLOCK*>(g_sentinelStorage);
}

// Byte 0 terminates an empty text and the rest is 0xA5, the same field NameField builds for a name
// of length 0.
constexpr std::array<char, kTrackedNameBytes> MakeEmptyName() {
    std::array<char, kTrackedNameBytes> name{};
    for (std::size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(kNameFill);
    return name;
}

// The name field of a block without a name, as the engine's own blocks are: loaded in one piece.
constexpr std::array<char, kTrackedNameBytes> kEmptyName = MakeEmptyName();

// Keeps a long name's tail: "render/texture.cpp" (18 characters) is copied from its fourth
// character as "der/texture.cpp" plus its terminator; a shorter name is followed by 0xA5 fill.
__m128i NameField(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kEmptyName.data()));
    char field[kTrackedNameBytes];
    std::memset(field, kNameFill, sizeof(field));
    const std::size_t length = std::strlen(name);
    const std::size_t kept = length > kNameKeptChars ? kNameKeptChars : length;
    std::memcpy(field, name + (length - kept), kept + 1);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
}

// A block's fields with its name, line and a new ID.
TRACKEDFIELDS IdentifiedFields(const char* name, int line, std::size_t size, const TRACKEDBLOCK* next,
                               const TRACKEDBLOCK* previous) {
    TRACKEDFIELDS fields;
    fields.name = NameField(name);
    // The 16-bit counter wraps after 65535, so IDs repeat in long runs; the line is cut to 16
    // bits.
    fields.idLineSizeNext = PackTrackedIdLineSizeNext(
        g_trackedMemory.nextId++, static_cast<std::uint16_t>(line), static_cast<std::int32_t>(size), next);
    fields.previous = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(previous));
    return fields;
}

void ReportOperation(const char* what, const TRACKEDBLOCK* block) {
    const std::int32_t watch = g_trackedMemory.watchSize;
    // A negative watch size logs every block, an equal size logs that block, and logEveryOperation
    // logs any block.
    if (watch < 0 || watch == block->size || g_trackedMemory.logEveryOperation == 1) {
        WriteLogText(what);
        LogTrackedBlock(block, 1);
    }
    if (g_trackedMemory.logTotalAfterOperation == 1) LogTrackedMemoryTotal();
}

void CheckAfterOperation() {
    if (g_trackedMemory.checkAll == 1) CheckAllTrackedBlocks();
}

// Guards are checked before the header's size or links are trusted, and every block whose guards are
// about to be rewritten is checked first, so that an overrun is reported instead of written over.
void CheckBlockAndNeighbours(const TRACKEDBLOCK* block) {
    if (g_trackedMemory.checkAll == 1) {
        CheckAllTrackedBlocks();
        return;
    }
    VerifyTrackedBlock(block);
    // next is never null, because the list always ends at the sentinel, whose guards were written
    // when it was installed.
    VerifyTrackedBlock(block->next);
    if (block->previous != nullptr) VerifyTrackedBlock(block->previous);
}

void* RefuseAllocation() {
    DumpTrackedMemory();
    CheckAllTrackedBlocks();
    return nullptr;
}

}  // namespace

void* AllocTrackedMemory(std::size_t size, const char* name, int line) {
    TrackedMemoryLockScope lock;
    if (size > kMaxTrackedSize) return RefuseAllocation();
    auto* block = static_cast<TRACKEDBLOCK*>(AllocateFromHeap(size + kTrackedBlockOverhead));
    if (block == nullptr) return RefuseAllocation();

    // The sentinel's zero-initialised header gives it size 0, so its tail guard lies right behind
    // the header.
    if (g_trackedMemory.head == nullptr) {
        g_trackedMemory.head = Sentinel();
        WriteTrackedGuards(Sentinel());
    }
    TRACKEDBLOCK* next = g_trackedMemory.head;
    VerifyTrackedBlock(next);
    // The new block becomes the newest: previous is null and next is the old head, whose guards
    // were just checked before its previous link is rewritten.
    WriteTrackedFields(block, IdentifiedFields(name, line, size, next, nullptr));
    SetTrackedPrevious(next, block);
    g_trackedMemory.head = block;

    g_trackedMemory.totalSize += static_cast<std::uint32_t>(size);
    ++g_trackedMemory.liveCount;
    ReportOperation("mem alloc  ", block);
    CheckAfterOperation();
    return block + 1;
}

void* AllocTrackedMemoryZeroed(std::size_t size, const char* name, int line) {
    void* data = AllocTrackedMemory(size, name, line);
    if (data != nullptr) std::memset(data, 0, size);
    return data;
}

void* ReallocTrackedMemory(void* data, std::size_t size, const char* name, int line) {
    if (data == nullptr) return AllocTrackedMemory(size, name, line);
    TrackedMemoryLockScope lock;
    TRACKEDBLOCK* block = GetTrackedBlock(data);
    // The guards must vouch for the size and links before they are read below.
    CheckBlockAndNeighbours(block);
    const std::size_t oldSize = static_cast<std::size_t>(block->size);
    if (size > kMaxTrackedSize) {
        DumpTrackedMemory();
        return nullptr;
    }
    // An equal size skips the heap and only rewrites the header with a new ID, name and line.
    if (size != oldSize) {
        auto* moved = static_cast<TRACKEDBLOCK*>(ResizeOnHeap(block, size + kTrackedBlockOverhead));
        if (moved == nullptr) {
            DumpTrackedMemory();
            return nullptr;
        }
        block = moved;
        // The bytes past the old size held the old tail guard: growth must read as zero.
        if (size > oldSize)
            std::memset(reinterpret_cast<unsigned char*>(block + 1) + oldSize, 0, size - oldSize);
    }
    // realloc keeps the header bytes, so the links are read from the moved block, and the new tail
    // guard goes behind the new size.
    WriteTrackedFields(block, IdentifiedFields(name, line, size, block->next, block->previous));
    // The block may have moved, so both neighbours are pointed at its current address.
    SetTrackedPrevious(block->next, block);
    if (block->previous != nullptr) {
        SetTrackedNext(block->previous, block);
    } else {
        g_trackedMemory.head = block;
    }
    // Unsigned wrap makes a shrink subtract: from 100 to 60 bytes adds 60 - 100, which in 32 bits
    // lowers the total by 40.
    g_trackedMemory.totalSize += static_cast<std::uint32_t>(size) - static_cast<std::uint32_t>(oldSize);

    ReportOperation("mem realloc  ", block);
    CheckAfterOperation();
    return block + 1;
}

int FreeTrackedMemory(void* data) {
    if (data == nullptr) return 0;
    TrackedMemoryLockScope lock;
    TRACKEDBLOCK* block = GetTrackedBlock(data);
    CheckBlockAndNeighbours(block);
    g_trackedMemory.totalSize -= static_cast<std::uint32_t>(block->size);
    --g_trackedMemory.liveCount;

    SetTrackedPrevious(block->next, block->previous);
    // Removing the newest block moves the head to its older neighbour, which is the sentinel once
    // no block lives.
    if (block->previous != nullptr) {
        SetTrackedNext(block->previous, block->next);
    } else {
        g_trackedMemory.head = block->next;
    }

    ReportOperation("mem free  ", block);
    // The block is logged and its size read before it goes back to the heap; size plus overhead
    // matches what it was allocated or resized with, so FreeToHeap picks the same class.
    FreeToHeap(block, static_cast<std::size_t>(block->size) + kTrackedBlockOverhead);
    return 0;
}

// A walk from the head stops at this record.
TRACKEDBLOCK* GetTrackedSentinel() {
    return Sentinel();
}

}  // namespace vorna
