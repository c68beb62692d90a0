// Screen flips of the whole engine started headless (offscreen video driver) on the OpenGL device and with
// the software renderer: 120 flips per iteration with the vertical-sync wait on, which must pace them to
// the display's refresh (about 2 s per 120 flips at 60 Hz), and with it off, which shows what the flip
// itself costs. The device paces its own presents; the software present waits for the blank itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "core/lifecycle/run_state.h"
#include "vorna.h"

namespace {

constexpr int kFlipsPerIteration = 120;

// The engine runs in a directory of its own (one per run), so its log lands there.
void EnterScratchDirectory() {
    static bool entered = false;
    if (entered) return;
    char folder[] = "/tmp/flip_vsync_XXXXXX";
    entered = mkdtemp(folder) != nullptr && chdir(folder) == 0;
}

bool StartEngine(int vsync, int hardware) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterScratchDirectory();
    vorna::g_runState.soundOff = 1;
    vorna::g_runState.inputOff = 1;
    ChangeWindowMode(1);
    SetUseHardwareDrawing(hardware);
    SetVSyncWait(vsync);
    return InitializeEngine() == 0 && SelectDrawScreen(DRAWSCREEN_BACK) == 0;
}

void Flips(benchmark::State& state, int vsync, int hardware) {
    if (!StartEngine(vsync, hardware)) {
        state.SkipWithError("the engine did not start");
        TerminateEngine();
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kFlipsPerIteration; ++i) FlipScreen();
    }
    state.counters["flips"] = benchmark::Counter(static_cast<double>(state.iterations() * kFlipsPerIteration),
                                                 benchmark::Counter::kIsRate);
    TerminateEngine();
}

void BM_120FlipsWithVSync(benchmark::State& state) {
    Flips(state, 1, 1);
}

void BM_120FlipsWithoutVSync(benchmark::State& state) {
    Flips(state, 0, 1);
}

void BM_120SoftwareFlipsWithVSync(benchmark::State& state) {
    Flips(state, 1, 0);
}

void BM_120SoftwareFlipsWithoutVSync(benchmark::State& state) {
    Flips(state, 0, 0);
}

BENCHMARK(BM_120FlipsWithVSync)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_120FlipsWithoutVSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_120SoftwareFlipsWithVSync)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_120SoftwareFlipsWithoutVSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
