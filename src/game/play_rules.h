// The rules that turn movement into a game: jewels and score, the stage timer and HUD, lives, the fall
// out of the screen, the goal and the stage music.
#pragma once

namespace tambrix {

inline constexpr int kJewelScore = 5000;
inline constexpr int kTimerStepPerFrame = 2;
// StageTimer and ElapsedCount count in hundredths of the shown seconds.
inline constexpr int kTimerUnitsPerShownSecond = 100;

// The four cells around the player's top-left corner, each jewel in them taken.
void CollectJewels();
// Counts the timer down (a time-out returns to the title), the elapsed time up, and draws the HUD.
void UpdateTimerAndDrawHud();
// A fall below the screen is a miss; otherwise reaching the goal ends the stage.
void CheckFallAndGoal();
bool IsPlayerAtGoal();
void HandlePlayerMiss();
void StopStageMusic();

}  // namespace tambrix
