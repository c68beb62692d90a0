// The two text files of a stage, read at its set-up: "resource/mapdata/map%d.txt" (the tile map and the
// goal rectangle) and "resource/enemydata/enemy%d.txt" (the enemies), both with CR LF line ends.
//
// Map file: line 1 "width height" in cells, line 2 "left top right bottom" of the goal in map pixels, then
// height rows of exactly width characters, each row followed by two bytes; a cell's code is its byte,
// taken as a signed 8-bit value, minus '0'. Enemy file: line 1 the count N, then N lines
// "slot type x y extra"; the pattern of an enemy follows from the stage and its line's position.
#pragma once

namespace tambrix {

// Head values past these are refused: they would only ask for absurd allocations.
inline constexpr int kMaxMapColumns = 4096;
inline constexpr int kMaxMapRows = 1024;
inline constexpr int kMaxEnemies = 1024;

// Reads the current stage's map unless one is loaded: a retried stage keeps its map, collected jewels,
// score and timer. Reading a map starts the stage's timer and its elapsed-time count.
void LoadMapFile();
// Releases the map (and clears the shown time and the score) when one is loaded.
void FreeMapData();
// Builds the enemy table of the current stage afresh (a retry brings every enemy back).
void LoadEnemyFile();
void ReleaseEnemyTable();

}  // namespace tambrix
