// Allocation and free pairs per second: the tracked allocator against the heap it draws from, in the
// same run, for block sizes from 16 to 4096 bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/memory/tracked_memory.h"

namespace {

void BM_MallocFree(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* data = std::malloc(size);
        benchmark::DoNotOptimize(data);
        std::free(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TrackedAllocFree(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* data = vorna::AllocTrackedMemory(size, "", 0);
        benchmark::DoNotOptimize(data);
        vorna::FreeTrackedMemory(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// A few live blocks around the measured one, as in a running engine: the neighbours' guards are checked
// and rewritten on every operation.
void BM_TrackedAllocFreeAmongLiveBlocks(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    void* older[8];
    for (void*& block : older) block = vorna::AllocTrackedMemory(size, "", 0);
    for (auto _ : state) {
        void* data = vorna::AllocTrackedMemory(size, "", 0);
        benchmark::DoNotOptimize(data);
        vorna::FreeTrackedMemory(data);
        benchmark::ClobberMemory();
    }
    for (void* block : older) vorna::FreeTrackedMemory(block);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_MallocFree)->RangeMultiplier(4)->Range(16, 4096);
BENCHMARK(BM_TrackedAllocFree)->RangeMultiplier(4)->Range(16, 4096);
BENCHMARK(BM_TrackedAllocFreeAmongLiveBlocks)->RangeMultiplier(4)->Range(16, 4096);

}  // namespace
