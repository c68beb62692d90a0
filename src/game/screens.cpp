/*
 * Draws each between-play screen for one frame and moves CurrentState on a fresh press of Enter or
 * Space. The result screen shows the stage just cleared, its clear time and its final score, with
 * grades chosen by CurrentStage. The continue and game-over screens stop the jewel and fall sounds
 * before they leave.
 */
#include "screens.h"

#include <vorna.h>

#include "game_assets.h"
#include "game_flow.h"
#include "game_state.h"
#include "keys.h"

namespace tambrix {

namespace {

constexpr int kResultFontSize = 35;
constexpr int kAllClearFontSize = 50;
constexpr int kNoEdge = 0;
constexpr int kResultTextX = 100;
constexpr int kGradeX = 450;
constexpr int kTitleRowY = 50;
constexpr int kTimeRowY = 150;
constexpr int kScoreRowY = 300;
constexpr int kGradeHeadX = 430;
constexpr int kAllClearX = 90;
constexpr int kAllClearY = 200;
// CurrentStage already counts the next stage on the result screen.
constexpr int kAfterStage1 = 2;
constexpr int kAfterStage2 = 3;

unsigned int White() {
    return MakeScreenColor(255, 255, 255);
}

unsigned int Red() {
    return MakeScreenColor(255, 0, 0);
}

// A null letter, which comes from a value outside every band, leaves the grade blank.
void DrawGrade(int y, const char* letter) {
    if (letter != nullptr) DrawTextAt(kGradeX, y, letter, Red(), kNoEdge);
}

void DrawGrades() {
    // Only stage 1 gets a score grade. After stage 2 only the time is graded, and any other stage
    // shows no letter.
    if (CurrentStage == kAfterStage1) {
        DrawGrade(kTimeRowY, GradeClearTimeAfterStage1(ClearTime));
        DrawGrade(kScoreRowY, GradeScoreAfterStage1(FinalScore));
    } else if (CurrentStage == kAfterStage2) {
        DrawGrade(kTimeRowY, GradeClearTimeAfterStage2(ClearTime));
    }
}

void StopSoundIfPlaying(int sound) {
    if (IsSoundPlaying(sound) == 1) StopSoundHandle(sound);
}

// Stops the jewel and fall sounds so that the fall sound from a miss does not play on into the
// next screen.
void StopEffects() {
    StopSoundIfPlaying(ItemSound);
    StopSoundIfPlaying(FallSound);
}

}  // namespace

void RunResultScreen() {
    DrawGraphAt(0, 0, ResultImage, 0);
    SetDefaultFontSize(kResultFontSize);
    DrawFormattedTextAt(kResultTextX, kTitleRowY, White(), "STAGE%d Result", CurrentStage - 1);
    DrawFormattedTextAt(kResultTextX, kTimeRowY, White(), "クリアタイム:%d秒", ClearTime);
    DrawFormattedTextAt(kResultTextX, kScoreRowY, White(), "スコア:%d点", FinalScore);
    DrawTextAt(kGradeHeadX, kTitleRowY, "評価", Red(), kNoEdge);
    DrawGrades();
    if (IsKeyPressed(DIK_RETURN)) CurrentState = GAMESTATE_SETUP;
}

// Enter retries the stage; Space (checked after it, so both at once end at the title) gives up.
void RunContinueScreen() {
    DrawGraphAt(0, 0, ContinueImage, 0);
    if (IsKeyPressed(DIK_RETURN)) {
        StopEffects();
        CurrentState = GAMESTATE_SETUP;
    }
    if (IsKeyPressed(DIK_SPACE)) {
        StopEffects();
        TitleReset();
    }
}

void RunGameOverScreen() {
    DrawGraphAt(0, 0, GameOverImage, 0);
    // Only a fresh press leaves this screen; an Enter still held from the previous screen has a
    // count above 1 and does not count.
    if (!IsKeyPressed(DIK_RETURN)) return;
    StopEffects();
    TitleReset();
}

// Leaving it keeps the stage (3), the lives and the frame count: a new start replays stage 3.
void RunAllClearScreen() {
    // Fills the screen white first, since this screen has no picture.
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, White(), 1);
    SetDefaultFontSize(kAllClearFontSize);
    SetDefaultFontFace(kGameFontFace, kDefaultCharset);
    DrawTextAt(kAllClearX, kAllClearY, "CONGRATULATIONS!!", Red(), kNoEdge);
    if (IsKeyPressed(DIK_RETURN)) CurrentState = GAMESTATE_TITLE;
}

}  // namespace tambrix
