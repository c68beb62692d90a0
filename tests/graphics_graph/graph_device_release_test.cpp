// The release of graph textures before a device reset over the recording device, and their re-creation
// from the records kept.
#include "graph_test_support.h"

#include "graphics/device/graph_device_release.h"

namespace vorna {
namespace {

using GraphDeviceReleaseTest = test::GraphicsSystemFixture;

TEST_F(GraphDeviceReleaseTest, ReleasedTexturesAreMadeAgainFromTheKeptRecords) {
    const int baseline = plat::CountLiveDirect3DObjects();
    const int graph = MakeGraph(300, 200);
    const int part = CreateSubGraph(10, 10, 20, 20, graph);
    ASSERT_GT(plat::CountLiveDirect3DObjects(), baseline);
    EXPECT_EQ(ReleaseGraphDeviceObjects(), 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), baseline);
    GRAPHSOURCE* source = GetGraphEntry(graph, 0)->source;
    EXPECT_EQ(source->tiles[0].texture, nullptr);
    EXPECT_EQ(GetGraphEntry(part, 0)->source, source);
    ASSERT_EQ(CreateGraphSourceTextures(source, 0), 0);
    EXPECT_NE(source->tiles[0].texture, nullptr);
    EXPECT_GT(plat::CountLiveDirect3DObjects(), baseline);
}

}  // namespace
}  // namespace vorna
