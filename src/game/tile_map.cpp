/*
 * Converts map pixels to cells and decides which cells block movement and which are drawn.
 * Out-of-map cells count as passable, so the player can leave through the map's open sides and
 * fall below the screen.
 */
#include "tile_map.h"

#include <vorna.h>

#include <climits>
#include <cmath>

#include "game_state.h"

namespace tambrix {

namespace {

constexpr int kLastTileCode = 4;

// Codes 1 to 4 are drawn tiles and 9 the jewel; the other solid codes are invisible.
bool IsDrawnCell(int code) {
    return (code >= 1 && code <= kLastTileCode) || code == CELL_JEWEL;
}

}  // namespace

int TruncateToInt(double value) {
    const double truncated = std::trunc(value);
    // The negated test also catches NaN, which fails both comparisons.
    if (!(truncated >= INT_MIN && truncated <= INT_MAX)) return INT_MIN;
    return static_cast<int>(truncated);
}

int CellOf(double pixel) {
    return TruncateToInt(pixel / kCellSize);
}

bool IsInsideMap(int column, int row) {
    return column >= 0 && column < MapWidth && row >= 0 && row < MapHeight;
}

bool IsTilePassable(int column, int row) {
    if (!IsInsideMap(column, row)) return true;
    const int code = TileMap[row][column];
    return code == CELL_EMPTY || code == CELL_JEWEL;
}

void DrawMapTiles() {
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const int code = TileMap[row][column];
            if (!IsDrawnCell(code)) continue;
            // Only x is scrolled; each row is drawn at its map y.
            DrawGraphAt(MapScrollX + kCellSize * column, kCellSize * row, TileImages[code], 1);
        }
    }
}

}  // namespace tambrix
