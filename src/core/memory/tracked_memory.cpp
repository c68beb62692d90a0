#include "core/memory/tracked_memory.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "core/log/log.h"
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

void* AllocateFromHeap(std::size_t bytes) {
    return std::malloc(bytes);
}
void* ResizeOnHeap(void* block, std::size_t bytes) {
    return std::realloc(block, bytes);
}
void FreeToHeap(void* block) {
    std::free(block);
}

constexpr std::array<char, kTrackedNameBytes> MakeEmptyName() {
    std::array<char, kTrackedNameBytes> name{};
    for (std::size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(kNameFill);
    return name;
}

// The name field of a block without a name, as the engine's own blocks are: written in one piece.
constexpr std::array<char, kTrackedNameBytes> kEmptyName = MakeEmptyName();

void StoreName(TRACKEDBLOCK* block, const char* name) {
    if (name == nullptr || name[0] == '\0') {
        std::memcpy(block->name, kEmptyName.data(), kEmptyName.size());
        return;
    }
    std::memset(block->name, kNameFill, sizeof(block->name));
    const std::size_t length = std::strlen(name);
    const std::size_t kept = length > kNameKeptChars ? kNameKeptChars : length;
    std::memcpy(block->name, name + (length - kept), kept + 1);
}

void StoreIdentity(TRACKEDBLOCK* block, const char* name, int line) {
    StoreName(block, name);
    block->line = static_cast<std::uint16_t>(line);
    block->id = g_trackedMemory.nextId++;
}

void ReportOperation(const char* what, const TRACKEDBLOCK* block) {
    const std::int32_t watch = g_trackedMemory.watchSize;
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

    if (g_trackedMemory.head == nullptr) {
        g_trackedMemory.head = Sentinel();
        WriteTrackedGuards(Sentinel());
    }
    TRACKEDBLOCK fields;
    StoreIdentity(&fields, name, line);
    fields.size = static_cast<std::int32_t>(size);
    fields.next = g_trackedMemory.head;
    fields.previous = nullptr;
    VerifyTrackedBlock(fields.next);
    WriteTrackedFields(block, fields);
    SetTrackedPrevious(fields.next, block);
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
    CheckBlockAndNeighbours(block);
    const std::size_t oldSize = static_cast<std::size_t>(block->size);
    if (size > kMaxTrackedSize) {
        DumpTrackedMemory();
        return nullptr;
    }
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
    StoreIdentity(block, name, line);
    block->size = static_cast<std::int32_t>(size);
    WriteTrackedGuards(block);
    SetTrackedPrevious(block->next, block);
    if (block->previous != nullptr) {
        SetTrackedNext(block->previous, block);
    } else {
        g_trackedMemory.head = block;
    }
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
    if (block->previous != nullptr) {
        SetTrackedNext(block->previous, block->next);
    } else {
        g_trackedMemory.head = block->next;
    }

    ReportOperation("mem free  ", block);
    FreeToHeap(block);
    return 0;
}

TRACKEDBLOCK* GetTrackedSentinel() {
    return Sentinel();
}

}  // namespace vorna
