// The heap under the tracked allocator. Every operation already holds the allocator's lock, so a freed
// block kept here for the next allocation of its size costs less than even glibc's per-thread cache; and
// since a block carries 120 bytes of header and guard, data of 912 bytes and more falls out of that
// cache and would take the heap's slow path at every allocation. Requests up to 4 KiB of data are
// therefore asked of the heap rounded up to a class (16-byte steps while glibc would cache them, 128-byte
// steps beyond), and a few freed blocks of each class are kept here. Called under the allocator's lock
// only.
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
