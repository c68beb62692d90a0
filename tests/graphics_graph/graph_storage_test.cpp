// Graph storage over the recording device: tiles, pieces, derived graphs, deletion and refusals.
#include "graph_test_support.h"

#include "graphics/graph/graph_queries.h"
#include "vorna.h"

namespace vorna {
namespace {

using test::GraphicsSystemFixture;

// Reads tiles and pieces straight from the graph records.
class GraphStorageTest : public GraphicsSystemFixture {
  protected:
    static const GRAPHSOURCE* SourceOf(int graph) { return GetGraphEntry(graph, 0)->source; }
};

TEST_F(GraphStorageTest, ASmallGraphTakesOneTextureCoveringIt) {
    // Clearing the record makes the count below cover only this graph's texture creation.
    plat::ClearRecordedDeviceCalls();
    const int graph = MakeGraph(640, 480);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::CreateTexture), 1);
    int width = 0;
    int height = 0;
    EXPECT_EQ(QueryGraphTextureSize(graph, &width, &height), 0);
    // 640 x 480 goes up to the powers of two 1024 x 512, so the bottom-right texture coordinate is
    // used/size: 640/1024 and 480/512.
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 512);
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    ASSERT_EQ(entry->tileCount, 1);
    EXPECT_FLOAT_EQ(entry->tiles[0].corners[CORNER_BOTTOM_RIGHT].u, 640.0f / 1024.0f);
    EXPECT_FLOAT_EQ(entry->tiles[0].corners[CORNER_BOTTOM_RIGHT].v, 480.0f / 512.0f);
}

TEST_F(GraphStorageTest, TileLimitSplitsTheGraphAndADerivedGraphSeesOnlyWhatItOverlaps) {
    // With a 256 limit, 640 splits into 256, 256 and 128, and 480 into 256, 128, 64 and 32, which
    // makes 3 x 4 = 12 tiles.
    settings_.maxTileSize = 256;
    const int graph = MakeGraph(640, 480);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(SourceOf(graph)->tileCount, 12);
    EXPECT_EQ(GetGraphEntry(graph, 0)->tileCount, 12);

    // The 100 x 100 piece at (200, 200) crosses the tile boundary at 256 on both axes. It gets
    // four pieces, 56 and 44 wide and high, which start at offset 200 in the first tile and 0 in
    // the next.
    const int part = CreateSubGraph(200, 200, 100, 100, graph);
    ASSERT_GE(part, 0);
    const GRAPHRECORD* entry = GetGraphEntry(part, 0);
    ASSERT_EQ(entry->tileCount, 4);
    struct Piece {
        int x, y, u, v, width, height;
    };
    const Piece expected[] = {
        {0, 0, 200, 200, 56, 56}, {56, 0, 0, 200, 44, 56}, {0, 56, 200, 0, 56, 44}, {56, 56, 0, 0, 44, 44}};
    for (int i = 0; i < 4; ++i) {
        const GRAPHTILE& tile = entry->tiles[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(tile.x, expected[i].x);
        EXPECT_EQ(tile.y, expected[i].y);
        EXPECT_EQ(tile.u, expected[i].u);
        EXPECT_EQ(tile.v, expected[i].v);
        EXPECT_EQ(tile.width, expected[i].width);
        EXPECT_EQ(tile.height, expected[i].height);
    }
    // The texture coordinate is the pixel offset 200 divided by the 256-texel tile.
    EXPECT_FLOAT_EQ(entry->tiles[0].corners[CORNER_TOP_LEFT].u, 200.0f / 256.0f);
    EXPECT_EQ(entry->tiles[0].cornerFlags[CORNER_TOP_LEFT], 1);
    EXPECT_EQ(entry->tiles[3].cornerFlags[CORNER_BOTTOM_RIGHT], 0);
}

TEST_F(GraphStorageTest, RefusedSizesLeaveNoHandleAndMakeNoTexture) {
    settings_.maxTileSize = 8;
    struct Case {
        int width, height;
    };
    // 0 and negative sides, and a side that would need more than 32 tiles of 8.
    for (const Case& size : {Case{0, 10}, Case{10, -3}, Case{300, 8}}) {
        SCOPED_TRACE(size.width);
        plat::ClearRecordedDeviceCalls();
        // An unchanged liveCount shows that a refused size takes up no handle slot.
        const int live = g_screenState.graphTable.liveCount;
        EXPECT_EQ(MakeGraph(size.width, size.height), -1);
        EXPECT_EQ(g_screenState.graphTable.liveCount, live);
        EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::CreateTexture), 0);
    }
}

TEST_F(GraphStorageTest, SubGraphsAreCutToTheirSourceAndRefusedOutsideIt) {
    const int graph = MakeGraph(64, 64);
    // The size of 1000 is cut to what the 64 x 64 source has left from 10, which is 54.
    const int part = CreateSubGraph(10, 10, 1000, 1000, graph);
    int width = 0;
    int height = 0;
    ASSERT_EQ(GetGraphSize(part, &width, &height), 0);
    EXPECT_EQ(width, 54);
    EXPECT_EQ(height, 54);
    // x = 64 starts at the source's right edge. The second call has a negative x and the third a
    // zero width; each of these is refused.
    EXPECT_EQ(CreateSubGraph(64, 0, 8, 8, graph), -1);
    EXPECT_EQ(CreateSubGraph(-1, 0, 8, 8, graph), -1);
    EXPECT_EQ(CreateSubGraph(0, 0, 0, 8, graph), -1);
}

TEST_F(GraphStorageTest, SharedTexturesLiveUntilTheLastGraphThatShowsThemGoes) {
    const int before = plat::CountLiveDirect3DObjects();
    const int graph = MakeGraph(64, 64);
    const int withTexture = plat::CountLiveDirect3DObjects();
    ASSERT_GT(withTexture, before);
    const int part = CreateSubGraph(8, 8, 16, 16, graph);
    // Starting from -5 shows that WatchGraphDeletion itself writes 0.
    std::int32_t watch = -5;
    EXPECT_EQ(WatchGraphDeletion(part, &watch), 0);
    EXPECT_EQ(watch, 0);
    // Deleting the parent keeps the texture alive, because the sub-graph still shows it. The watch
    // turns to 1 and the object count falls back only when the sub-graph goes.
    EXPECT_EQ(DeleteGraph(graph), 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), withTexture);
    EXPECT_EQ(watch, 0);
    EXPECT_EQ(DeleteGraph(part), 0);
    EXPECT_EQ(watch, 1);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), before);
    // After deletion the handle no longer answers.
    EXPECT_EQ(GetGraphSize(part, nullptr, nullptr), -1);
}

TEST_F(GraphStorageTest, DeletingTheDrawTargetFallsBackToTheFrontScreen) {
    const int graph = MakeGraph(32, 32);
    const int other = MakeGraph(32, 32);
    // The deleted graphs fill both render target slots and the depth graph, so every reset path is
    // exercised.
    g_drawState.renderTargets[0] = graph;
    g_drawState.renderTargets[1] = other;
    g_drawState.depthGraph = other;
    DeleteGraph(graph);
    DeleteGraph(other);
    // Slot 0 falls back to the front screen, slot 1 to -1 and the depth graph to -2.
    EXPECT_EQ(g_drawState.renderTargets[0], DRAWSCREEN_FRONT);
    EXPECT_EQ(g_drawState.renderTargets[1], -1);
    EXPECT_EQ(g_drawState.depthGraph, -2);
}

TEST_F(GraphStorageTest, ScreenHandlesAnswerTheDeviceSize) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(GetGraphSize(DRAWSCREEN_BACK, &width, &height), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // 12345 is not a live handle, so the size query fails.
    EXPECT_EQ(GetGraphSize(12345, &width, &height), -1);
}

}  // namespace
}  // namespace vorna
