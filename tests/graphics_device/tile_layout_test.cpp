// Texture tiles of a graph's storage: lengths along a side, the tiles of whole images, square-only
// devices, and sizes refused before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/device/device_state.h"
#include "graphics/graph/tile_layout.h"

namespace vorna {
namespace {

// The device limits are set to a 2048 maximum with power-of-two sizes required. They are zeroed
// again afterwards, since g_deviceState is global.
class TileLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&g_deviceState, 0, sizeof(g_deviceState));
        g_deviceState.maxTextureSize = 2048;
        g_deviceState.pow2Required = 1;
    }
    void TearDown() override { std::memset(&g_deviceState, 0, sizeof(g_deviceState)); }

    // The buffer is sized for the largest possible count and then shrunk to the number of lengths
    // ComputeTileLengths reports.
    static std::vector<int> Lengths(int maximum, int length, int powerOfTwo = 1) {
        std::vector<int> lengths(kMaxTileColumns * 4);
        lengths.resize(
            static_cast<std::size_t>(ComputeTileLengths(maximum, length, lengths.data(), 1, powerOfTwo)));
        return lengths;
    }
};

TEST_F(TileLayoutTest, SideLengths) {
    struct Case {
        int maximum, length;
        std::vector<int> lengths;
    };
    // Worked cases. With a maximum of 256, a length of 480 gives 256, and the 224 left is split
    // into 128+64+32. With maximum 0, the device's 2048 applies: 2500 leaves 452, which is rounded
    // up into a single 512.
    const std::vector<Case> cases = {
        {0, 640, {1024}},
        {0, 480, {512}},
        {0, 300, {512}},
        {0, 2500, {2048, 512}},
        {256, 640, {256, 256, 128}},
        {256, 480, {256, 128, 64, 32}},
        {0, 5, {8}},
        {0, 8, {8}},
        {0, 9, {16}},
        {256, 512, {256, 256}},
        {64, 200, {64, 64, 64, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lengths(c.maximum, c.length), c.lengths) << c.maximum << " " << c.length;
}

// Asking for exact sizes still gives 512 while the device demands powers of two. Once that demand
// is cleared, 300 stays exact unless powerOfTwo asks for rounding.
TEST_F(TileLayoutTest, RenderTargetsTakeExactSizesWhereTheDeviceAllows) {
    EXPECT_EQ(Lengths(0, 300, 0), std::vector<int>{512});
    g_deviceState.pow2Required = 0;
    EXPECT_EQ(Lengths(0, 300, 0), std::vector<int>{300});
    EXPECT_EQ(Lengths(0, 300, 1), std::vector<int>{512});
}

TEST_F(TileLayoutTest, ScreenSizedImages) {
    TILEPLAN plan{};
    ASSERT_EQ(PlanTextureTiles(640, 480, 0, 0, &plan), 0);
    ASSERT_EQ(plan.count, 1);
    EXPECT_EQ(plan.tiles[0].textureWidth, 1024);
    EXPECT_EQ(plan.tiles[0].textureHeight, 512);
    EXPECT_EQ(plan.tiles[0].usedWidth, 640);
    EXPECT_EQ(plan.tiles[0].usedHeight, 480);
    // A maximum of 256 gives columns of 256, 256 and 128, and rows of 256, 128, 64 and 32, so 12
    // tiles. The last one sits at y = 256 + 128 + 64 = 448.
    ASSERT_EQ(PlanTextureTiles(640, 480, 256, 0, &plan), 0);
    ASSERT_EQ(plan.count, 12);
    const TILEPLACE& last = plan.tiles[11];
    EXPECT_EQ(last.x, 512);
    EXPECT_EQ(last.y, 448);
    EXPECT_EQ(last.textureWidth, 128);
    EXPECT_EQ(last.textureHeight, 32);
    EXPECT_EQ(last.usedWidth, 128);
    EXPECT_EQ(last.usedHeight, 32);
    // Tiles are stored row by row with three per row, so index 4 is row 1, column 1.
    EXPECT_EQ(plan.tiles[4].x, 256);  // second row, second column
    EXPECT_EQ(plan.tiles[4].y, 256);
}

TEST_F(TileLayoutTest, SquareOnlyDevicesGetRunsOfSquares) {
    g_deviceState.caps.TextureCaps = plat::D3DPTEXTURECAPS_POW2 | plat::D3DPTEXTURECAPS_SQUAREONLY;
    TILEPLAN plan{};
    // A square-only device turns 512x128 into four 128x128 squares placed side by side.
    ASSERT_EQ(PlanTextureTiles(512, 128, 0, 0, &plan), 0);
    ASSERT_EQ(plan.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.tiles[i].x, 128 * i);
        EXPECT_EQ(plan.tiles[i].textureWidth, 128);
        EXPECT_EQ(plan.tiles[i].textureHeight, 128);
    }
}

TEST_F(TileLayoutTest, SizesBeyondTheLimitsAreRefusedBeforeAnythingIsWritten) {
    TILEPLAN plan{};
    EXPECT_EQ(PlanTextureTiles(0, 10, 0, 0, &plan), -1);
    EXPECT_EQ(PlanTextureTiles(10, -3, 0, 0, &plan), -1);
    // 33 columns of 8 pixels at most each.
    EXPECT_EQ(PlanTextureTiles(8 * 40, 8, 8, 0, &plan), -1);
    // The count stays 0 after the refusals, showing that nothing was written to the plan.
    EXPECT_EQ(plan.count, 0);
    // 17 x 16 tiles: within 32 columns and rows, beyond 256 tiles.
    EXPECT_EQ(PlanTextureTiles(8 * 17, 8 * 16, 8, 0, &plan), -1);
    // 16 x 16 = 256 tiles, exactly the limit, is accepted.
    EXPECT_EQ(PlanTextureTiles(8 * 16, 8 * 16, 8, 0, &plan), 0);
    EXPECT_EQ(plan.count, 256);
}

}  // namespace
}  // namespace vorna
