// How a graph's storage is cut into power-of-two texture tiles: the lengths along one side, and the tiles
// of a whole image with their place, the part of each the image covers, and their texture size.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kMaxTileColumns = 32;
inline constexpr int kMaxTileRows = 32;
inline constexpr int kMaxGraphTiles = 256;

// The count of tiles along one side of that length; their lengths go to lengths when it is not null.
// A maximum of 0 means the device's maximum texture size. fit asks for one tile whenever one can hold
// the side; powerOfTwo 0 allows one exact tile where the device takes such textures.
int ComputeTileLengths(int maximum, int length, int* lengths, int fit, int powerOfTwo);

struct TILEPLACE {
    std::int32_t x;
    std::int32_t y;
    std::int32_t usedWidth;
    std::int32_t usedHeight;
    std::int32_t textureWidth;
    std::int32_t textureHeight;
};

struct TILEPLAN {
    std::int32_t count;
    TILEPLACE tiles[kMaxGraphTiles];
};

// The tiles of a width x height image, row by row, left to right; on a device that takes only square
// textures a tile that is not square becomes a run of squares (the first in its place, the others at the
// end of the list). 0, or -1 for a size of 0 or less, or one that needs more than 32 columns, 32 rows or
// 256 tiles (nothing is written beyond the plan then).
int PlanTextureTiles(int width, int height, int maximum, int renderTarget, TILEPLAN* plan);

}  // namespace vorna
