// The heap under the tracked allocator. glibc serves blocks of up to 1032 bytes from a per-thread cache
// without a lock or a search, but a block carries 120 bytes of header and guard, so data of 912 bytes
// and more falls out of that cache and takes the heap's slow path at every allocation. Those sizes, up
// to 4 KiB of data, are asked of the heap rounded up to a class, and a few freed blocks of each class are
// kept here for the next allocation of that class. Called under the allocator's lock only.
#pragma once

#include <cstddef>

namespace vorna {

// Null when the heap refuses even after the kept blocks went back to it.
void* AllocateFromHeap(std::size_t bytes);
// Null when the heap refuses (the block then stays valid), as realloc.
void* ResizeOnHeap(void* block, std::size_t bytes);
// bytes: what the block was allocated or last resized with.
void FreeToHeap(void* block, std::size_t bytes);
// Hands every kept block back to the heap.
void ReleaseKeptHeapBlocks();

}  // namespace vorna
