// The game's whole state: plain globals with static storage, read and written all over the game,
// zero at program start except where the start-up sets them. Nothing else in the game keeps state.
#pragma once

#include <cstdint>
#include <vector>

namespace tambrix {

inline constexpr int GAMESTATE_TITLE = 0;
inline constexpr int GAMESTATE_SETUP = 1;
inline constexpr int GAMESTATE_PLAY = 2;
inline constexpr int GAMESTATE_RESULT = 3;
inline constexpr int GAMESTATE_ALLCLEAR = 4;
inline constexpr int GAMESTATE_CONTINUE = 88;
inline constexpr int GAMESTATE_GAMEOVER = 99;

inline constexpr int kStageCount = 3;
inline constexpr int kStartLives = 5;
inline constexpr int kKeyCodeCount = 256;
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPlayerFrameCount = 7;
// Cell codes 0..9 index the tile images; only 1, 2, 3, 4 and 9 have one.
inline constexpr int kTileImageSlots = 10;
inline constexpr int kEnemyTypeCount = 11;
inline constexpr int kEnemyFramesPerType = 12;

// One step of a movement pattern (see movement_patterns.h).
struct ACTIONSTEP {
    double speedX;
    double speedY;
    double accelerationX;
    double accelerationY;
    int frameCount;
    const ACTIONSTEP* next;
};

struct ENEMYRECORD {
    int frames[kEnemyFramesPerType];
    double x;
    double y;
    int width;
    int height;
    double speedX;
    double speedY;
    double accelerationX;
    double accelerationY;
    int extra;
    // Null for an enemy whose file line has no pattern: it stands where it was placed.
    const ACTIONSTEP* step;
    int framesLeft;
    bool dead;
    bool facingRight;
};

struct GOALRECT {
    int left;
    int top;
    int right;
    int bottom;
};

extern int CurrentState;
extern int CurrentStage;
extern int LifeCount;
extern int FrameCount;
extern int KeyHoldCount[kKeyCodeCount];

extern double PlayerX;
extern double PlayerY;
extern double PlayerSpeedX;
extern double PlayerSpeedY;
extern bool PlayerAirborne;
extern int MapScrollX;
extern int BackgroundScrollX;
extern int BackgroundWidth;
extern int WalkCounter;
extern int PlayerFrame;

extern int StageScore;
extern int StageTimer;
extern int ShownTime;
extern int ElapsedCount;
extern int ClearTime;
extern int FinalScore;

// TileMap[row][column]; both sizes 0 mean that no map is loaded.
extern std::vector<std::vector<int>> TileMap;
extern int MapWidth;
extern int MapHeight;
extern GOALRECT GoalRect;

extern std::vector<ENEMYRECORD> EnemyTable;
extern int EnemyCount;
extern int EnemyFrameTable[kEnemyTypeCount][kEnemyFramesPerType];

// Indexed by stage number 1..3; entry 0 is unused.
extern int BackgroundImages[kStageCount + 1];
extern int StageTunes[kStageCount + 1];
extern int TitleImage;
extern int ContinueImage;
extern int GameOverImage;
extern int ResultImage;
extern int PlayerFrames[kPlayerFrameCount];
extern int TileImages[kTileImageSlots];
extern int ItemSound;
extern int FallSound;

// The pacing clock is kept in 64 bits, unwrapped past the 31-bit mask of the millisecond clock.
extern int PacingSlot;
extern std::int64_t CycleStartTime;
extern std::int64_t LastFrameTime;
// The clock's last raw reading and what its wraps past 2^31 add to later readings.
extern int LastClockReading;
extern std::int64_t ClockWrapOffset;

// Puts every global back to its program-start value (the map and the enemy table released), so that a
// test starts from the state the program starts from.
void ResetGameToProgramStart();

}  // namespace tambrix
