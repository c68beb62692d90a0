// The tile map's geometry: 20-pixel cells, map pixels to cells by truncation toward zero (so every x from
// -19.99 to 19.99 lies in column 0), and which cells stop the player and the enemies.
#pragma once

namespace tambrix {

inline constexpr int kCellSize = 20;
inline constexpr int CELL_EMPTY = 0;
inline constexpr int CELL_JEWEL = 9;

// Truncation toward zero; a value outside the int range (or not a number) gives INT_MIN, as the
// engine's own conversion does.
int TruncateToInt(double value);
// The column of a map x or the row of a map y.
int CellOf(double pixel);
// True outside the map and for the empty and jewel cells; every other cell is solid.
bool IsTilePassable(int column, int row);
bool IsInsideMap(int column, int row);
// Draws every tile and jewel cell at its place shifted by the map scroll; the engine clips the rest.
void DrawMapTiles();

}  // namespace tambrix
