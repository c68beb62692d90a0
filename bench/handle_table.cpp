// Handle tables on the hot paths: making and deleting handles, and the check every handle operation
// makes first.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/handle/handle_table.h"
#include "core/handle/handle_types.h"

namespace {

using namespace vorna;

struct BenchEntry {
    HANDLEHEAD head;
    int payload[8];
};

class TableScope {
  public:
    TableScope() { SetUpHandleTableOfType(&table, HTYPE_GRAPH, sizeof(BenchEntry), nullptr, nullptr); }
    ~TableScope() { ShutDownHandleTable(&table); }
    HANDLETABLE table{};
};

// One handle made and deleted per iteration, in a table that already holds `live` handles.
void BM_AllocateAndFree(benchmark::State& state) {
    TableScope scope;
    for (int i = 0; i < state.range(0); ++i) AllocateHandle(&scope.table, -1);
    for (auto _ : state) {
        const int handle = AllocateHandle(&scope.table, -1);
        benchmark::DoNotOptimize(handle);
        FreeHandle(&scope.table, handle);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocateAndFree)->Arg(0)->Arg(1000)->Arg(30000);

// A whole table filled in a row, then emptied from the lowest handle up.
void BM_FillAndEmpty(benchmark::State& state) {
    TableScope scope;
    const int count = static_cast<int>(state.range(0));
    std::vector<int> handles(count);
    for (auto _ : state) {
        for (int& handle : handles) handle = AllocateHandle(&scope.table, -1);
        for (int handle : handles) FreeHandle(&scope.table, handle);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillAndEmpty)->Arg(1024)->Arg(32768);

// The handle check over many live handles, valid and stale mixed.
void BM_CheckHandle(benchmark::State& state) {
    TableScope scope;
    std::vector<int> handles;
    for (int i = 0; i < 4096; ++i) handles.push_back(AllocateHandle(&scope.table, -1));
    for (int i = 0; i < 4096; i += 2) FreeHandle(&scope.table, handles[i]);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckHandle(&scope.table, handles[next]));
        next = (next + 1) & (handles.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckHandle);

}  // namespace
