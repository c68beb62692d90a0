// The program's demo scene drawn and flipped with the vertical-sync wait on, on the OpenGL device and in
// software, as the program runs it: frames a second (which must hold the display's refresh rate), the
// process's processor time as a share of one core, and its resident memory at the end. Run it under an
// X server (DISPLAY set) to see what a desktop gets; without one it runs on SDL's offscreen driver.
// Each measured run lasts at least ten seconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/demo_scene.h"
#include "graphics/screen/screen_state.h"
#include "vorna.h"

namespace {

constexpr double kMinSeconds = 10.0;
constexpr double kKilobytesPerMegabyte = 1024.0;
constexpr double kPercent = 100.0;

// The engine runs in a directory of its own (its log lands there) that holds the program's data.
void EnterScratchDirectory() {
    static bool entered = false;
    if (entered) return;
    char folder[] = "/tmp/demo_frames_XXXXXX";
    entered = mkdtemp(folder) != nullptr && chdir(folder) == 0;
    std::filesystem::create_directory_symlink(VORNA_RESOURCE_DIR, "resource");
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// VmRSS of /proc/self/status in megabytes.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / kKilobytesPerMegabyte;
    }
    return 0.0;
}

bool StartEngine(int hardware) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterScratchDirectory();
    ChangeWindowMode(1);
    ChangeScreenMode(640, 480, 16, 0);
    SetUseHardwareDrawing(hardware);
    SetVSyncWait(1);
    return InitializeEngine() == 0 && vorna::g_screenState.hardware == hardware;
}

void DemoFrames(benchmark::State& state, int hardware) {
    tambrix::DemoScene scene;
    if (!StartEngine(hardware) || !scene.Load()) {
        state.SkipWithError("the engine did not start with the asked drawing, or the images did not load");
        TerminateEngine();
        return;
    }
    SelectDrawScreen(DRAWSCREEN_BACK);
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = WallSeconds();
    for (auto _ : state) {
        HandleMessages();
        scene.DrawNextFrame();
        FlipScreen();
    }
    const double wall = WallSeconds() - wallStart;
    state.counters["frames_per_s"] = static_cast<double>(state.iterations()) / wall;
    state.counters["cpu_percent"] = (ProcessCpuSeconds() - cpuStart) / wall * kPercent;
    state.counters["rss_mb"] = ResidentMegabytes();
    TerminateEngine();
}

BENCHMARK_CAPTURE(DemoFrames, device, 1)->MinTime(kMinSeconds)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrames, software, 0)
    ->MinTime(kMinSeconds)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
