/*
 * Cuts an image into texture tiles. ComputeTileLengths splits one side into tile lengths: one
 * exact tile where the device and caller allow it, one power-of-two tile when fit is asked and it
 * is within the maximum, or else a run of halving sizes laid by PlaceTiles into a TileList.
 * PlanTextureTiles calls it twice per side. The first pass passes a null array, so it only counts
 * and lets the limits be checked. The second pass writes into fixed arrays, and the lengths are
 * then laid out row by row as TILEPLACE entries. Device limits and capabilities are read from
 * g_deviceState.
 */
#include "graphics/graph/tile_layout.h"

#include <algorithm>

#include "graphics/device/device_state.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// No tile along a side is shorter than this, and a side of this length or less still gets one tile
// of this length.
constexpr int kSmallestTile = 8;

// Collects the tile lengths along one side; with a null array it only counts. The last two lengths
// are kept apart from the array, so a merge gives the same count in the counting pass and the
// writing pass.
class TileList {
  public:
    explicit TileList(int* lengths) : lengths_(lengths) {}
    void Add(int length) {
        if (lengths_ != nullptr) lengths_[count_] = length;
        last_[0] = last_[1];
        last_[1] = length;
        ++count_;
    }
    // The last tile becomes one of this length.
    void ReplaceLast(int length) {
        if (lengths_ != nullptr) lengths_[count_ - 1] = length;
        last_[1] = length;
    }
    // The last two tiles become one of their double length, when they are equal and it fits.
    void MergeLastTwo(int maximum) {
        // A merge needs two equal tiles and a doubled length within the maximum. For example, 256,
        // 32, 8, 8 with maximum 256 becomes 256, 32, 16.
        if (count_ < 2 || last_[0] != last_[1] || 2 * last_[1] > maximum) return;
        --count_;
        if (lengths_ != nullptr) lengths_[count_ - 1] = 2 * last_[1];
    }
    int Count() const { return count_; }

  private:
    int* lengths_;
    int count_ = 0;
    int last_[2] = {0, 0};
};

// True when the device accepts textures whose sides are not powers of two, either always or under
// its conditions.
bool TakesAnySize() {
    return g_deviceState.pow2Required == 0 || g_deviceState.nonPow2Conditional != 0;
}

// Lays tiles of halving sizes until the side is covered. With maximum 256 and length 300: 256
// leaves 44, size drops to 32 and leaves 12, then two 8s are laid and merged, giving 256, 32, 16
// to cover 304.
void PlaceTiles(TileList& tiles, int maximum, int length, int size) {
    int left = length;
    for (;;) {
        tiles.Add(size);
        left -= size;
        if (left <= 0) break;
        // When what is left exceeds three quarters of the tile just laid and a doubled tile is
        // allowed, that tile is doubled to cover the rest at once. Length 230 from 128 leaves 102
        // > 96, so one 256 tile is used.
        if (left > 3 * size / 4 && size < maximum) {
            tiles.ReplaceLast(2 * size);
            break;
        }
        while (size > left && size > kSmallestTile) size /= 2;
    }
    tiles.MergeLastTwo(maximum);
}

bool IsSquareOnly() {
    return (g_deviceState.caps.TextureCaps & plat::D3DPTEXTURECAPS_SQUAREONLY) != 0;
}

// The used size is cut at the image's right and bottom edges. A 16-wide tile at x 288 of a
// 300-wide image uses 12.
void AddTile(TILEPLAN* plan, int x, int y, int width, int height, int imageWidth, int imageHeight) {
    plan->tiles[plan->count++] =
        TILEPLACE{x, y, std::min(imageWidth - x, width), std::min(imageHeight - y, height), width, height};
}

// A tile that is not square becomes squares of its shorter side; the first stays in its place.
int SplitIntoSquares(TILEPLAN* plan, int imageWidth, int imageHeight) {
    // Only the original grid is walked; the squares appended at the end are already square.
    const int grid = plan->count;
    for (int i = 0; i < grid; ++i) {
        TILEPLACE& tile = plan->tiles[i];
        const int side = std::min(tile.textureWidth, tile.textureHeight);
        // Tile sides are powers of two, so the longer side is a whole multiple of the shorter. A
        // 256 x 64 tile gives side 64 and 3 extra squares, at x + 64, x + 128 and x + 192.
        const int extra = std::max(tile.textureWidth, tile.textureHeight) / side - 1;
        if (extra == 0) continue;
        // Checked before appending, so the plan never grows past its array.
        if (plan->count + extra > kMaxGraphTiles) return -1;
        const bool wide = tile.textureWidth > tile.textureHeight;
        const int x = tile.x;
        const int y = tile.y;
        tile = TILEPLACE{x, y, std::min(imageWidth - x, side), std::min(imageHeight - y, side), side, side};
        for (int step = 1; step <= extra; ++step) {
            AddTile(plan, wide ? x + step * side : x, wide ? y : y + step * side, side, side, imageWidth,
                    imageHeight);
        }
    }
    return 0;
}

}  // namespace

int ComputeTileLengths(int maximum, int length, int* lengths, int fit, int powerOfTwo) {
    // A maximum of 0 takes the device's limit. It also lets a side no wider than the screen's
    // device width take the single-tile case below.
    const bool noMaximumGiven = maximum == 0;
    if (noMaximumGiven) maximum = g_deviceState.maxTextureSize;
    TileList tiles(lengths);
    if (powerOfTwo == 0 && TakesAnySize() && length <= maximum) {
        tiles.Add(length);
        return tiles.Count();
    }
    if (length <= kSmallestTile) {
        tiles.Add(kSmallestTile);
        return tiles.Count();
    }
    // The largest power of two not above the length, starting from the maximum and no smaller than
    // 8. Maximum 256 and length 200 give 128.
    int size = maximum;
    while (size > kSmallestTile && size > length) size /= 2;
    // One tile is used when a doubled size still fits under the maximum: twice the size when the
    // length exceeds it, so a length of 200 becomes one 256 tile.
    if ((fit != 0 || (noMaximumGiven && length <= g_screenState.deviceWidth)) && 2 * size <= maximum) {
        tiles.Add(size < length ? 2 * size : size);
        return tiles.Count();
    }
    PlaceTiles(tiles, maximum, length, size);
    return tiles.Count();
}

int PlanTextureTiles(int width, int height, int maximum, int renderTarget, TILEPLAN* plan) {
    plan->count = 0;
    if (width <= 0 || height <= 0) return -1;
    // Only render targets may get tiles of exact length; every other image keeps power-of-two
    // tiles.
    const int powerOfTwo = renderTarget != 0 ? 0 : 1;
    // Counted first: the lengths are written only when they fit.
    const int columnCount = ComputeTileLengths(maximum, width, nullptr, 1, powerOfTwo);
    const int rowCount = ComputeTileLengths(maximum, height, nullptr, 1, powerOfTwo);
    // These limits keep the second pass inside the 32-entry stack arrays below and the plan's 256
    // tiles.
    if (columnCount > kMaxTileColumns || rowCount > kMaxTileRows || columnCount * rowCount > kMaxGraphTiles) {
        return -1;
    }
    int columns[kMaxTileColumns];
    int rows[kMaxTileRows];
    ComputeTileLengths(maximum, width, columns, 1, powerOfTwo);
    ComputeTileLengths(maximum, height, rows, 1, powerOfTwo);
    // Row-major order: x and y add up the lengths of the earlier columns and rows.
    for (int row = 0, y = 0; row < rowCount; y += rows[row++]) {
        for (int column = 0, x = 0; column < columnCount; x += columns[column++]) {
            AddTile(plan, x, y, columns[column], rows[row], width, height);
        }
    }
    if (IsSquareOnly() && SplitIntoSquares(plan, width, height) != 0) {
        // A failed split leaves the plan empty.
        plan->count = 0;
        return -1;
    }
    return 0;
}

}  // namespace vorna
