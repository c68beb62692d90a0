// The cell and cache sizes a font's metrics and cache settings give, and the edge shapes.
#include "font/cache_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "font/edge_shape.h"
#include "font/font_record.h"

namespace vorna {
namespace {

// One expected texture cache layout: the cell side and count passed in, and the sheet width,
// height and capacity that must come out.
struct TextureLayoutCase {
    int cell;
    int count;
    int width;
    int height;
    int capacity;
};

TEST(CacheLayout, TextureCacheSizes) {
    // Except in the cell-8 row, capacity is the whole cells across times the whole cells down,
    // e.g. cell 200 on 1024 x 512 gives 5 x 2 = 10.
    const TextureLayoutCase cases[] = {
        {64, 0, 512, 512, 64},  {256, 0, 1024, 1024, 16}, {200, 0, 1024, 512, 10}, {16, 0, 512, 512, 1024},
        {8, 0, 512, 512, 2024}, {24, 100, 512, 512, 441}, {16, 1, 32, 32, 4},      {40, 10, 256, 256, 36},
    };
    for (const TextureLayoutCase& c : cases) {
        // Names the cell and count in any failure, since every case shares one test.
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " count " << c.count);
        const CACHELAYOUT layout = ComputeTextureCacheLayout(c.cell, c.count);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.capacity, c.capacity);
    }
}

// The memory cache is one cell wide and capacity cells tall, e.g. cell 64 gives 80 cells and a
// height of 64 x 80 = 5120.
TEST(CacheLayout, MemoryCacheIsOneColumnOfCells) {
    const std::pair<int, int> cases[] = {{256, 20}, {16, 1280}, {8, 2024}, {64, 80}};
    for (const auto& [cell, capacity] : cases) {
        SCOPED_TRACE(cell);
        const CACHELAYOUT layout = ComputeMemoryCacheLayout(cell, 0);
        EXPECT_EQ(layout.capacity, capacity);
        EXPECT_EQ(layout.width, cell);
        EXPECT_EQ(layout.height, capacity * cell);
    }
    // A nonzero count is taken as the capacity, where a count of 0 leaves it to the cell size.
    EXPECT_EQ(ComputeMemoryCacheLayout(16, 30).capacity, 30);
}

TEST(CacheLayout, CellHoldsTheWidestGlyphAndTheEdge) {
    // Zeroed so that only the height and widest character set below feed the layout.
    plat::TEXTMETRIC metrics{};
    metrics.tmHeight = 17;
    metrics.tmMaxCharWidth = 15;
    // Width 15 + 2 rounded up to 24 beats the height 17 made even.
    EXPECT_EQ(ComputeCellLayout(metrics, 0).cellSize, 24);
    EXPECT_EQ(ComputeCellLayout(metrics, 0).charHeight, 18);
    // Edge 2 adds 4, twice the edge, to the character height, and 22 still fits the 24 cell the
    // width already set.
    EXPECT_EQ(ComputeCellLayout(metrics, 2).charHeight, 22);
    EXPECT_EQ(ComputeCellLayout(metrics, 2).cellSize, 24);
}

struct EdgeShapeCase {
    int edgeSize;
    std::vector<int> rowWidths;  // top to bottom
};

TEST(EdgeShape, MasksForEachWidth) {
    const EdgeShapeCase cases[] = {
        {1, {1, 2, 1}},  // the four neighbours, the centre left out
        {2, {3, 5, 5, 5, 3}},
        {3, {1, 5, 5, 7, 5, 5, 1}},
        {4, {5, 7, 9, 9, 9, 9, 9, 7, 5}},
        {5, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
    };
    for (const EdgeShapeCase& c : cases) {
        SCOPED_TRACE(c.edgeSize);
        std::vector<int> widths(2 * c.edgeSize + 1, 0);
        std::set<std::pair<int, int>> seen;
        for (const EDGEOFFSET offset : EdgeShape(c.edgeSize)) {
            ASSERT_LE(std::abs(offset.dy), c.edgeSize);
            ASSERT_LE(std::abs(offset.dx), c.edgeSize);
            // emplace reports false for a pair already seen, so each offset must appear once.
            EXPECT_TRUE(seen.emplace(offset.dx, offset.dy).second);
            ++widths[offset.dy + c.edgeSize];
        }
        EXPECT_EQ(widths, c.rowWidths);
        for (const auto& [dx, dy] : seen)
            EXPECT_EQ(seen.count({-dx, dy}), 1u) << "mirrored " << dx << "," << dy;
    }
}

}  // namespace
}  // namespace vorna
