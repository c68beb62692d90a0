// The game's play state run as the program runs it, on the OpenGL device and in software: the frame loop's
// pump, erase, game frame, pacing and flip with the walking keys held, over the repository's stage 1. It
// reports the frames a second (the pacing holds 60), the process's processor time as a share of one core,
// and its resident memory at the end. Run it under an X server (DISPLAY set) to see what a desktop gets;
// without one it runs on SDL's offscreen driver. Each measured run lasts at least ten seconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/frame_pacing.h"
#include "game/game_assets.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/movement_patterns.h"
#include "graphics/screen/screen_state.h"
#include "vorna.h"

namespace {

constexpr double kMinSeconds = 10.0;
constexpr double kKilobytesPerMegabyte = 1024.0;
constexpr double kPercent = 100.0;
// The walk turns every few seconds, so the view scrolls both ways over the stage.
constexpr int kFramesPerWalk = 180;

void EnterScratchDirectory() {
    static bool entered = false;
    if (entered) return;
    char folder[] = "/tmp/game_frames_XXXXXX";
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

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / kKilobytesPerMegabyte;
    }
    return 0.0;
}

// The program's own start, with the drawing the case asks for.
bool StartGame(int hardware) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterScratchDirectory();
    tambrix::ResetGameToProgramStart();
    SetWindowTitle("TAMBRIX");
    ChangeWindowMode(1);
    ChangeScreenMode(640, 480, 16, 60);
    SetUseHardwareDrawing(hardware);
    if (InitializeEngine() != 0 || vorna::g_screenState.hardware != hardware) return false;
    SelectDrawScreen(DRAWSCREEN_BACK);
    tambrix::LoadGameImages();
    tambrix::LoadGameSounds();
    tambrix::BuildEnemyPatterns();
    tambrix::TitleReset();
    return true;
}

// Play, walking right then left; a miss or the goal goes straight back to the stage's set-up.
void PlayOneFrame(int frame) {
    char keys[tambrix::kKeyCodeCount] = {};
    keys[(frame / kFramesPerWalk) % 2 == 0 ? tambrix::DIK_RIGHT : tambrix::DIK_LEFT] = 1;
    if (tambrix::CurrentState != tambrix::GAMESTATE_PLAY) {
        tambrix::CurrentStage = 1;
        tambrix::CurrentState = tambrix::GAMESTATE_SETUP;
    }
    tambrix::AdvanceFrame(keys);
}

void GameFrames(benchmark::State& state, int hardware) {
    if (!StartGame(hardware) || !std::filesystem::exists("resource/mapdata/map1.txt")) {
        state.SkipWithError("the engine did not start with the asked drawing, or the game's data is missing");
        TerminateEngine();
        return;
    }
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = WallSeconds();
    int frame = 0;
    for (auto _ : state) {
        HandleMessages();
        EraseDrawScreen(nullptr);
        PlayOneFrame(frame++);
        tambrix::WaitForNextFrame();
        FlipScreen();
    }
    const double wall = WallSeconds() - wallStart;
    state.counters["frames_per_s"] = static_cast<double>(state.iterations()) / wall;
    state.counters["cpu_percent"] = (ProcessCpuSeconds() - cpuStart) / wall * kPercent;
    state.counters["rss_mb"] = ResidentMegabytes();
    tambrix::ResetGameToProgramStart();
    TerminateEngine();
}

BENCHMARK_CAPTURE(GameFrames, device, 1)->MinTime(kMinSeconds)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrames, software, 0)
    ->MinTime(kMinSeconds)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
