/*
 * Picks the walking frame from a signed count of frames walked, positive for right and negative
 * for left. The count restarts at ±1 when the direction turns.
 */
#include <cstdlib>

#include "game_state.h"
#include "keys.h"
#include "player.h"

namespace tambrix {

namespace {

constexpr int kFramesPerPhase = 10;
constexpr int kPhaseCycle = 2 * kFramesPerPhase;
constexpr int kFirstRightFrame = 1;
constexpr int kFirstLeftFrame = 3;

}  // namespace

void UpdatePlayerAnimation() {
    const bool left = IsKeyHeld(DIK_LEFT);
    const bool right = IsKeyHeld(DIK_RIGHT);
    if (left && !right) {
        WalkCounter = WalkCounter > 0 ? -1 : WalkCounter - 1;
    } else if (right && !left) {
        WalkCounter = WalkCounter < 0 ? 1 : WalkCounter + 1;
    }
    // Counter 15 gives (15 % 20) / 10 = 1, which is frame 2; counter 25 gives 0, which is frame 1.
    const int phase = (std::abs(WalkCounter) % kPhaseCycle) / kFramesPerPhase;
    if (WalkCounter > 0) {
        PlayerFrame = kFirstRightFrame + phase;
    } else if (WalkCounter < 0) {
        PlayerFrame = kFirstLeftFrame + phase;
    }
    if (!left && !right) WalkCounter = 0;
}

}  // namespace tambrix
