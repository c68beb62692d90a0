// The scripted movement patterns that enemies follow, built once at start-up and shared by every enemy.
// Each pattern is a loop of steps; an enemy enters one by advancing from its entry step, whose own values
// are never applied. Which pattern an enemy gets follows from the stage and its line in the enemy file.
#pragma once

#include "game_state.h"

namespace tambrix {

inline constexpr int PATTERN_CRAWL = 0;
inline constexpr int PATTERN_HOVER = 1;
inline constexpr int PATTERN_SWAY = 2;
inline constexpr int PATTERN_HOP = 3;
inline constexpr int kPatternCount = 4;

// A step speed of this value keeps the enemy's current speed.
inline constexpr double kKeepSpeed = 5121.0;

// The entry step of each pattern, null until BuildEnemyPatterns ran.
extern const ACTIONSTEP* PatternTable[kPatternCount];

void BuildEnemyPatterns();
// The entry step for the enemy on line lineIndex (from 0) of the stage's file; null when the stage's row
// of the choice table has no such line.
const ACTIONSTEP* ChoosePattern(int stage, int lineIndex);

}  // namespace tambrix
