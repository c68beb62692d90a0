/*
 * Drives the game one frame at a time with chosen keys: StartStage resets to program start and
 * runs the set-up frame, PlayFrame maps FrameKeys onto a key-state array for AdvanceFrame, and
 * ReachedGoal reads the state.
 */
#include "stage_play.h"

#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/movement_patterns.h"

namespace stage_routes {

using namespace tambrix;

void StartStage(int stage) {
    ResetGameToProgramStart();
    BuildEnemyPatterns();
    CurrentStage = stage;
    CurrentState = GAMESTATE_SETUP;
    PlayFrame(FrameKeys{});
}

void PlayFrame(const FrameKeys& keys) {
    char states[kKeyCodeCount] = {};
    states[DIK_LEFT] = keys.left;
    states[DIK_RIGHT] = keys.right;
    states[DIK_RETURN] = keys.enter;
    AdvanceFrame(states);
}

bool ReachedGoal() {
    return CurrentState == GAMESTATE_RESULT || CurrentState == GAMESTATE_ALLCLEAR;
}

}  // namespace stage_routes
