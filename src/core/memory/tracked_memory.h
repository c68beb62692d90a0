// The tracked allocator every engine block comes from: a guarded header before the data, a guard after
// it, all live blocks in one list for the shut-down leak report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

void* AllocTrackedMemory(std::size_t size, const char* name, int line);
void* AllocTrackedMemoryZeroed(std::size_t size, const char* name, int line);
void* ReallocTrackedMemory(void* data, std::size_t size, const char* name, int line);
int FreeTrackedMemory(void* data);
int CheckAllTrackedBlocks();
int DumpTrackedMemory();
int LogTrackedMemoryTotal();

}  // namespace vorna
