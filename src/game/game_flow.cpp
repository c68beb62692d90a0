/*
 * Runs the game's state machine one frame at a time through CurrentState. The title waits for
 * Enter, set-up loads the stage in a single frame and enters play, and each play frame runs a
 * fixed list of rule and picture steps. The result, all-clear, continue and game-over screens have
 * runners of their own. AdvanceFrame is the frame's entry: key counts first, so this frame's
 * presses are seen, then the state's work, then the frame count.
 */
#include "game_flow.h"

#include <vorna.h>

#include "enemies.h"
#include "game_messages.h"
#include "game_state.h"
#include "keys.h"
#include "play_rules.h"
#include "player.h"
#include "screens.h"
#include "stage_files.h"
#include "tile_map.h"

namespace tambrix {

namespace {

constexpr double kStartX = 70.0;
constexpr double kStartY = 340.0;
constexpr int kPlayLooped = 3;
constexpr int kFromTop = 1;

void TestContact() {
    if (TestEnemyContact()) HandlePlayerMiss();
}

// Drawn with the previous frame's background scroll: the camera step after it computes this frame's.
void DrawBackground() {
    DrawGraphAt(BackgroundScrollX, 0, BackgroundImages[CurrentStage], 0);
}

// Once a step has left the play state the rules stop, but the frame's picture is still drawn: the frame
// of a miss shows the play, not an erased screen, before the continue or game-over screen follows.
enum class StepKind { Rule, Picture };

struct PlayStep {
    void (*run)();
    StepKind kind;
};

// Contact is tested before MoveEnemies, so against the enemies' positions from the last frame; the
// stomp and the fall and goal test come after the enemies move and are drawn.
constexpr PlayStep kPlaySteps[] = {
    {UpdatePlayerPhysics, StepKind::Rule}, {UpdatePlayerAnimation, StepKind::Rule},
    {TestContact, StepKind::Rule},         {CollectJewels, StepKind::Rule},
    {DrawBackground, StepKind::Picture},   {UpdateCameraAndDrawPlayer, StepKind::Picture},
    {DrawMapTiles, StepKind::Picture},     {UpdateTimerAndDrawHud, StepKind::Picture},
    {MoveEnemies, StepKind::Rule},         {DrawEnemies, StepKind::Picture},
    {CheckEnemyStomp, StepKind::Rule},     {CheckFallAndGoal, StepKind::Rule},
};

void RunTitleScreen() {
    DrawGraphAt(0, 0, TitleImage, 0);
    if (IsKeyPressed(DIK_RETURN)) CurrentState = GAMESTATE_SETUP;
}

void PlacePlayer() {
    PlayerX = kStartX;
    PlayerY = kStartY;
    PlayerSpeedX = PlayerSpeedY = 0.0;
    MapScrollX = 0;
    BackgroundScrollX = 0;
    PlayerAirborne = false;
}

void MeasureBackground() {
    int width = kScreenWidth;
    int height = 0;
    // The width starts at the screen width, which stays if the call leaves it unchanged; the
    // height is not kept.
    GetGraphSize(BackgroundImages[CurrentStage], &width, &height);
    BackgroundWidth = width;
}

}  // namespace

void TitleReset() {
    CurrentState = GAMESTATE_TITLE;
    FrameCount = 0;
    CurrentStage = 1;
    FreeMapData();
    ReleaseEnemyTable();
    LifeCount = kStartLives;
}

void RunSetup() {
    // This frame draws nothing; play starts with the next frame.
    PlaySoundHandle(StageTunes[CurrentStage], kPlayLooped, kFromTop);
    PlacePlayer();
    LoadMapFile();
    LoadEnemyFile();
    MeasureBackground();
    CurrentState = GAMESTATE_PLAY;
}

void RunPlayFrame() {
    for (const PlayStep& step : kPlaySteps) {
        if (CurrentState == GAMESTATE_PLAY || step.kind == StepKind::Picture) step.run();
    }
}

void RunStateWork() {
    switch (CurrentState) {
        case GAMESTATE_TITLE:
            RunTitleScreen();
            break;
        case GAMESTATE_SETUP:
            RunSetup();
            break;
        case GAMESTATE_PLAY:
            RunPlayFrame();
            break;
        case GAMESTATE_RESULT:
            RunResultScreen();
            break;
        case GAMESTATE_ALLCLEAR:
            RunAllClearScreen();
            break;
        case GAMESTATE_CONTINUE:
            RunContinueScreen();
            break;
        case GAMESTATE_GAMEOVER:
            RunGameOverScreen();
            break;
        default:
            // An unknown state is left as it is, so this line comes every frame.
            ReportGameMessage("Error:不明なゲームステータス");
            break;
    }
}

void AdvanceFrame(const char* keyStates) {
    UpdateKeyHoldCounts(keyStates);
    RunStateWork();
    // Counted after the state work, so this frame's steps see the count from before it.
    FrameCount += 1;
}

}  // namespace tambrix
