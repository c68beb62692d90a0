/*
 * Defines every shared game global, each zero or empty from static storage, and
 * ResetGameToProgramStart puts them all back to that start. The reset goes group by group: the
 * frame and key state, then the player, score, map and enemy table, then the image and sound
 * handles, then the pacing clock.
 */
#include "game_state.h"

#include <algorithm>
#include <iterator>

namespace tambrix {

int CurrentState;
int CurrentStage;
int LifeCount;
int FrameCount;
int KeyHoldCount[kKeyCodeCount];

double PlayerX;
double PlayerY;
double PlayerSpeedX;
double PlayerSpeedY;
bool PlayerAirborne;
int MapScrollX;
int BackgroundScrollX;
int BackgroundWidth;
int WalkCounter;
int PlayerFrame;

int StageScore;
int StageTimer;
int ShownTime;
int ElapsedCount;
int ClearTime;
int FinalScore;

std::vector<std::vector<int>> TileMap;
int MapWidth;
int MapHeight;
GOALRECT GoalRect;

std::vector<ENEMYRECORD> EnemyTable;
int EnemyCount;
int EnemyFrameTable[kEnemyTypeCount][kEnemyFramesPerType];

int BackgroundImages[kStageCount + 1];
int StageTunes[kStageCount + 1];
int TitleImage;
int ContinueImage;
int GameOverImage;
int ResultImage;
int PlayerFrames[kPlayerFrameCount];
int TileImages[kTileImageSlots];
int ItemSound;
int FallSound;

int PacingSlot;
std::int64_t CycleStartTime;
std::int64_t LastFrameTime;
int LastClockReading;
std::int64_t ClockWrapOffset;

namespace {

// Fills any array whose elements take 0; each row of EnemyFrameTable goes in on its own.
template <class Array>
void Zero(Array& values) {
    std::fill(std::begin(values), std::end(values), 0);
}

void ResetPlayAndScore() {
    PlayerX = PlayerY = PlayerSpeedX = PlayerSpeedY = 0.0;
    PlayerAirborne = false;
    MapScrollX = BackgroundScrollX = BackgroundWidth = WalkCounter = PlayerFrame = 0;
    StageScore = StageTimer = ShownTime = ElapsedCount = ClearTime = FinalScore = 0;
    TileMap.clear();
    MapWidth = MapHeight = 0;
    GoalRect = {};
    EnemyTable.clear();
    EnemyCount = 0;
}

void ResetHandles() {
    // Handles return to 0, the program-start value, not the -1 a failed load leaves.
    for (auto& row : EnemyFrameTable) Zero(row);
    Zero(BackgroundImages);
    Zero(StageTunes);
    Zero(PlayerFrames);
    Zero(TileImages);
    TitleImage = ContinueImage = GameOverImage = ResultImage = ItemSound = FallSound = 0;
}

}  // namespace

void ResetGameToProgramStart() {
    CurrentState = CurrentStage = LifeCount = FrameCount = 0;
    Zero(KeyHoldCount);
    ResetPlayAndScore();
    ResetHandles();
    // With slot 0 and LastFrameTime 0, the next paced frame does not wait, as at program start.
    PacingSlot = 0;
    CycleStartTime = LastFrameTime = 0;
    LastClockReading = 0;
    ClockWrapOffset = 0;
}

}  // namespace tambrix
