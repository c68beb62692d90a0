// The tracked allocator every engine block comes from: a guarded header before the data, a guard after
// it, all live blocks in one list for the shut-down leak report.
//
// Block layout on the heap (x86-64):
//   offset  0  name        16 bytes: 0xA5 everywhere, then the last 15 characters of the name and a
//                          terminator (an empty text for a null name)
//          16  ID          u16, from a counter that wraps at 65536
//          18  line        u16, the caller's line (the log writer passes 0xFFFF)
//          20  size        i32, bytes of data
//          24  next        the next older block (the list ends at a sentinel)
//          32  previous    the next newer block (null for the newest)
//          40  head guard  a copy of bytes 0..39
//          80  data        size bytes, as aligned as the heap's own blocks
//   80 + size  tail guard  another copy of bytes 0..39
// The guards cover every header field before the head guard, so a block takes its size plus 120 bytes.
// A free or resize checks the block and the neighbours whose links it changes (an allocation checks its
// older neighbour) before anything in them is trusted or rewritten; a damaged block is written to the
// log byte by byte and the process ends at once with kDamagedBlockExitCode, since nothing the allocator
// holds can be trusted any more.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

inline constexpr std::size_t kTrackedNameBytes = 16;
inline constexpr std::size_t kTrackedGuardBytes = 40;

struct TRACKEDBLOCK {
    char name[kTrackedNameBytes];
    std::uint16_t id;
    std::uint16_t line;
    std::int32_t size;
    TRACKEDBLOCK* next;
    TRACKEDBLOCK* previous;
    unsigned char headGuard[kTrackedGuardBytes];
};

inline constexpr std::size_t kTrackedBlockOverhead = sizeof(TRACKEDBLOCK) + kTrackedGuardBytes;
// The largest data size a header can record.
inline constexpr std::size_t kMaxTrackedSize = 0x7FFFFFFF;
// The exit code of the stop after a damaged guard: non-zero, and apart from the fatal-error exit (-1)
// and from the codes a shell gives for signals, so a supervising script can tell the three apart.
inline constexpr int kDamagedBlockExitCode = 3;

struct TRACKEDMEMORYSTATE {
    TRACKEDBLOCK* head;  // the newest block; the sentinel when none lives; null before the first
    std::uint16_t nextId;
    std::uint32_t totalSize;  // bytes of data of all live blocks
    std::int32_t liveCount;
    // Switches, set before use. A block whose size equals watchSize is logged on every operation (a
    // negative value logs every block; the default 0 logs zero-byte blocks).
    std::int32_t watchSize;
    std::int32_t logEveryOperation;
    std::int32_t logTotalAfterOperation;
    // 1: every operation checks every live block instead of only the freed one.
    std::int32_t checkAll;
};

extern TRACKEDMEMORYSTATE g_trackedMemory;

// Null when the heap refuses (the leak report and a check of all blocks are logged first) or the size
// exceeds kMaxTrackedSize.
void* AllocTrackedMemory(std::size_t size, const char* name, int line);
void* AllocTrackedMemoryZeroed(std::size_t size, const char* name, int line);
// A null data pointer allocates. Growth reads as zero. Null when the heap refuses; the old block then
// stays valid. A resize to the same size keeps the block in place with a new ID.
void* ReallocTrackedMemory(void* data, std::size_t size, const char* name, int line);
// Null is ignored. Returns 0.
int FreeTrackedMemory(void* data);

inline TRACKEDBLOCK* GetTrackedBlock(void* data) {
    return static_cast<TRACKEDBLOCK*>(data) - 1;
}

// 0 when both guards are intact; otherwise reports the block and ends the process.
int CheckTrackedBlock(const TRACKEDBLOCK* block);
// Checks every live block, newest first; 0 when all are intact.
int CheckAllTrackedBlocks();
// "Alloc memory dump": one line per live block, newest first, then the total line.
int DumpTrackedMemory();
int LogTrackedMemoryTotal();
// One block line; with data, up to its first 16 bytes as characters and in hex.
int LogTrackedBlock(const TRACKEDBLOCK* block, int withData);

}  // namespace vorna
