/*
 * Starts the engine and the game's assets, then runs one frame at a time until the engine's
 * message pump or the erase of the draw screen returns non-zero.
 */
#include "game_main.h"

#include <vorna.h>

#include "frame_pacing.h"
#include "game_assets.h"
#include "game_flow.h"
#include "game_state.h"
#include "movement_patterns.h"

namespace tambrix {

FrameObserver AfterFrameObserver = nullptr;

namespace {

constexpr int kColorBits = 16;
constexpr int kRefreshRate = 60;

void RunFrame() {
    // Keys are read, the frame worked and paced, then flipped, so the observer sees the frame just
    // shown.
    char keyStates[kKeyCodeCount] = {};
    GetAllKeyStates(keyStates);
    AdvanceFrame(keyStates);
    WaitForNextFrame();
    FlipScreen();
    if (AfterFrameObserver != nullptr) AfterFrameObserver();
}

}  // namespace

void StartGame() {
    SetWindowTitle("TAMBRIX");
    ChangeWindowMode(1);
    InitializeEngine();
    SelectDrawScreen(DRAWSCREEN_BACK);
    ChangeScreenMode(kScreenWidth, kScreenHeight, kColorBits, kRefreshRate);
    LoadGameImages();
    LoadGameSounds();
    BuildEnemyPatterns();
    TitleReset();
}

int RunTambrix() {
    StartGame();
    while (HandleMessages() == 0 && EraseDrawScreen(nullptr) == 0) RunFrame();
    TerminateEngine();
    return 0;
}

}  // namespace tambrix
