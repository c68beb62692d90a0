// Enemies: boxes that follow their movement patterns, collide with the tile map by backing off and
// bouncing, walk in three frames, kill the player on contact and die when the player lands on them.
#pragma once

namespace tambrix {

// An enemy this far or farther right of the player stands still until the player comes near.
inline constexpr double kEnemyWakeDistance = 500.0;
// The back-off out of solid cells gives up after this many tenths of a move, so an enemy placed inside a
// wall (or standing still in one) cannot hang the game; it is left where the last tenth put it.
inline constexpr int kMaxBackOffSteps = 40;

void LoadEnemyImages();
void MoveEnemies();
void DrawEnemies();
// Kills every live enemy under the player's feet and bounces the player up.
void CheckEnemyStomp();
// True when the player touches a live enemy.
bool TestEnemyContact();

}  // namespace tambrix
