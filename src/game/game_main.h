// The game's entry: starts the engine, loads every image, sound and movement pattern once, runs one frame
// loop until the window is closed and ends the engine.
#pragma once

namespace tambrix {

// Called after every frame's flip when set: a test injects its keys for the next frame and reads the
// screen back there. The program leaves it unset.
using FrameObserver = void (*)();
extern FrameObserver AfterFrameObserver;

// The start-up alone (window, screen mode, every image, sound and pattern, then the title), for tests that
// drive frames themselves; the game goes on whatever its calls return.
void StartGame();

// The whole program; returns 0 after the loop ends, whatever the start-up calls returned.
int RunTambrix();

}  // namespace tambrix
