#include "core/memory/tracked_heap.h"

#include <array>
#include <cstdlib>

#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

// Blocks whose heap size fits glibc's per-thread cache (its default upper bound, tcache_max_bytes) are
// kept in classes of the heap's own 16-byte steps; larger ones, up to kLargestKeptData of data, in
// 128-byte steps.
constexpr std::size_t kPerThreadCacheLargest = 1032;
constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kLargeStep = 128;
constexpr std::size_t kLargestKeptData = 4096;
constexpr std::size_t kBlocksPerClass = 4;

constexpr std::size_t kSmallClassCount = (kPerThreadCacheLargest + kSmallStep - 1) / kSmallStep;
constexpr std::size_t kFirstLargeStep = kPerThreadCacheLargest / kLargeStep + 1;
constexpr std::size_t kLastLargeStep =
    (kLargestKeptData + kTrackedBlockOverhead + kLargeStep - 1) / kLargeStep;
constexpr std::size_t kClassCount = kSmallClassCount + kLastLargeStep - kFirstLargeStep + 1;

// A kept block would hide a use after free from AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreedBlocks = false;
#else
constexpr bool kKeepFreedBlocks = true;
#endif

struct KeptClass {
    std::array<void*, kBlocksPerClass> blocks;
    std::size_t count;
};

std::array<KeptClass, kClassCount> g_kept{};

// The class of a request, or kClassCount when it is served by the heap as it is.
std::size_t ClassOf(std::size_t bytes) {
    if (!kKeepFreedBlocks) return kClassCount;
    if (bytes <= kPerThreadCacheLargest) return (bytes + kSmallStep - 1) / kSmallStep - 1;
    const std::size_t step = (bytes + kLargeStep - 1) / kLargeStep;
    return step > kLastLargeStep ? kClassCount : kSmallClassCount + step - kFirstLargeStep;
}

// Every request of a class asks the heap for the whole class, so any kept block of it serves any request.
std::size_t HeapBytes(std::size_t bytes) {
    const std::size_t index = ClassOf(bytes);
    if (index == kClassCount) return bytes;
    if (index < kSmallClassCount) return (index + 1) * kSmallStep;
    return (index - kSmallClassCount + kFirstLargeStep) * kLargeStep;
}

}  // namespace

void* AllocateFromHeap(std::size_t bytes) {
    const std::size_t index = ClassOf(bytes);
    if (index != kClassCount && g_kept[index].count > 0) {
        KeptClass& kept = g_kept[index];
        return kept.blocks[--kept.count];
    }
    void* block = std::malloc(HeapBytes(bytes));
    if (block != nullptr) return block;
    ReleaseKeptHeapBlocks();
    return std::malloc(HeapBytes(bytes));
}

void* ResizeOnHeap(void* block, std::size_t bytes) {
    void* moved = std::realloc(block, HeapBytes(bytes));
    if (moved != nullptr) return moved;
    ReleaseKeptHeapBlocks();
    return std::realloc(block, HeapBytes(bytes));
}

void FreeToHeap(void* block, std::size_t bytes) {
    const std::size_t index = ClassOf(bytes);
    if (index != kClassCount && g_kept[index].count < kBlocksPerClass) {
        KeptClass& kept = g_kept[index];
        kept.blocks[kept.count++] = block;
        return;
    }
    std::free(block);
}

void ReleaseKeptHeapBlocks() {
    for (KeptClass& kept : g_kept) {
        while (kept.count > 0) std::free(kept.blocks[--kept.count]);
    }
}

}  // namespace vorna
