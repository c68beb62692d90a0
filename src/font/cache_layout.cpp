/*
 * Derives a font's square glyph cell from its text metrics and sizes the cache for those cells:
 * either a power-of-two texture or a memory strip one cell wide. Both cache sizes cap their
 * capacity at kMaxGlyphCapacity.
 */
#include "font/cache_layout.h"

#include <algorithm>
#include <cmath>

#include "font/font_record.h"

namespace vorna {
namespace {

constexpr int kCellWidthAlign = 8;
// One pixel of margin on each side of a glyph's box in the cell.
constexpr int kCellMargin = 2;
constexpr int kAutomaticTextureSide = 512;
constexpr int kMinAutomaticTextureCells = 10;
constexpr int kMinTextureSide = 8;
constexpr int kMemoryCacheBudget = 0x50000;  // pixels
constexpr int kMinMemoryCells = 20;

}  // namespace

CELLLAYOUT ComputeCellLayout(const plat::TEXTMETRIC& metrics, int edgeMargin) {
    // Width rounds up to a multiple of 8 and height is made even. Example: max width 13 and edge 1
    // give 17, rounded up to 24; height 15 + 2 = 17 becomes 18; the cell is max(24, 18) = 24.
    const int width = (metrics.tmMaxCharWidth + kCellMargin + 2 * edgeMargin + kCellWidthAlign - 1) /
                      kCellWidthAlign * kCellWidthAlign;
    int height = metrics.tmHeight + 2 * edgeMargin;
    if (height % 2 != 0) ++height;
    return CELLLAYOUT{std::max(width, height), height};
}

CACHELAYOUT ComputeTextureCacheLayout(int cellSize, int charCount) {
    CACHELAYOUT layout{};
    if (charCount > 0) {
        // Example: 100 chars with cell 24 need 11 per side, that is 264 pixels, so the side
        // doubles from 8 to 512, giving 21 * 21 = 441 cells.
        const int perSide = static_cast<int>(std::sqrt(static_cast<float>(charCount))) + 1;
        int side = kMinTextureSide;
        while (side < cellSize * perSide) side *= 2;
        layout.width = layout.height = side;
        layout.capacity = (side / cellSize) * (side / cellSize);
    } else {
        layout.width = layout.height = kAutomaticTextureSide;
        layout.capacity = (layout.width / cellSize) * (layout.height / cellSize);
        // The smaller side doubles, width first when equal. Example: cell 200 gives 2 * 2 = 4
        // cells, then 1024 x 512 gives 5 * 2 = 10 cells.
        while (layout.capacity < kMinAutomaticTextureCells) {
            if (layout.width > layout.height) {
                layout.height *= 2;
            } else {
                layout.width *= 2;
            }
            layout.capacity = (layout.width / cellSize) * (layout.height / cellSize);
        }
    }
    layout.capacity = std::min(layout.capacity, kMaxGlyphCapacity);
    return layout;
}

CACHELAYOUT ComputeMemoryCacheLayout(int cellSize, int charCount) {
    int capacity = charCount;
    // Example: cell 24 gives 327680 / 576 = 568 cells; cell 200 gives 8, which is raised to 20.
    if (capacity == 0) capacity = std::max(kMemoryCacheBudget / (cellSize * cellSize), kMinMemoryCells);
    capacity = std::min(capacity, kMaxGlyphCapacity);
    return CACHELAYOUT{cellSize, capacity * cellSize, capacity};
}

}  // namespace vorna
