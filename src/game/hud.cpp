#include <vorna.h>

#include "game_assets.h"
#include "game_flow.h"
#include "game_state.h"
#include "play_rules.h"

namespace tambrix {

namespace {

constexpr int kHudFontSize = 18;
constexpr int kHudX = 50;
constexpr int kTimeY = 10;
constexpr int kScoreY = 30;
constexpr int kLifeY = 50;
// Stage 2's background is dark: its HUD is white, the others' black.
constexpr int kWhiteHudStage = 2;

unsigned int HudColor() {
    return CurrentStage == kWhiteHudStage ? MakeScreenColor(255, 255, 255) : MakeScreenColor(0, 0, 0);
}

// A time-out returns the game to the title; the frame still draws its HUD and counts its time.
void CountTimerDown() {
    StageTimer -= kTimerStepPerFrame;
    if (StageTimer > 0) return;
    StageTimer = 0;
    StopStageMusic();
    TitleReset();
}

}  // namespace

void UpdateTimerAndDrawHud() {
    const unsigned int color = HudColor();
    SetDefaultFontSize(kHudFontSize);
    SetDefaultFontFace(kGameFontFace, kDefaultCharset);
    CountTimerDown();
    ShownTime = StageTimer / kTimerUnitsPerShownSecond;
    DrawFormattedTextAt(kHudX, kTimeY, color, "TIME LIMIT: %d", ShownTime);
    ElapsedCount += kTimerStepPerFrame;
    ClearTime = ElapsedCount / kTimerUnitsPerShownSecond;
    FinalScore = StageScore + ShownTime * kTimerUnitsPerShownSecond;
    DrawFormattedTextAt(kHudX, kScoreY, color, "SCORE: %d", StageScore);
    DrawFormattedTextAt(kHudX, kLifeY, color, "LIFE: %d", LifeCount);
}

}  // namespace tambrix
