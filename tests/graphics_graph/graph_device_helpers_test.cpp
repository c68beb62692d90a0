// Device services for graphs over the recording device: the depth surface of a draw screen, and the
// release and re-creation of graph textures around a device reset.
#include "graph_test_support.h"

#include "graphics/device/graph_device_helpers.h"

namespace vorna {
namespace {

// Checks the same depth-selection case as the draw-screen depth test, together with the release
// and re-creation of graph textures.
class GraphDeviceHelpersTest : public test::GraphicsSystemFixture {
  protected:
    // The settings are copied with renderTarget set to 1; the graphs made this way have a depth
    // surface, as the non-null checks below require.
    int MakeTargetGraph(int width, int height) {
        GRAPHCREATESETTINGS target = settings_;
        target.renderTarget = 1;
        return CreateEmptyGraph(&target, width, height, 0, 0, 0);
    }

    // Returns the object of the last SetDepthStencilSurface call recorded, or null if there was
    // none.
    static const void* LastDepthSurfaceSet() {
        const void* surface = nullptr;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetDepthStencilSurface) surface = call.object;
        }
        return surface;
    }

    static plat::Direct3DSurface9* DepthOf(int graph) {
        // The depth surface belongs to the first tile of the graph's source.
        return GetGraphEntry(graph, 0)->source->tiles[0].depthSurface;
    }
};

TEST_F(GraphDeviceHelpersTest, ALargeEnoughDepthGraphServesADrawScreenGraph) {
    // The 1024 depth graph is larger than the 512 screen and the 256 one is smaller; the test
    // turns on this difference in size.
    const int depth = MakeTargetGraph(1024, 1024);
    const int screen = MakeTargetGraph(512, 512);
    const int small = MakeTargetGraph(256, 256);
    ASSERT_NE(DepthOf(depth), nullptr);
    ASSERT_NE(DepthOf(screen), nullptr);
    g_drawState.renderTargets[0] = screen;
    g_drawState.depthGraph = depth;
    // Clearing the record keeps earlier depth-surface calls from counting as this selection's.
    plat::ClearRecordedDeviceCalls();
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), DepthOf(depth));

    // Too small a depth graph leaves the draw screen its own.
    g_drawState.depthGraph = small;
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), DepthOf(screen));

    g_drawState.renderTargets[0] = DRAWSCREEN_BACK;
    // -2 is the value DeleteGraph leaves in depthGraph. With the back screen as the target, the
    // main depth buffer is expected.
    g_drawState.depthGraph = -2;
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), g_deviceState.depthSurface);
}

TEST_F(GraphDeviceHelpersTest, ReleasedTexturesAreMadeAgainFromTheKeptRecords) {
    // The baseline includes whatever start-up created, so the checks below count only graph
    // objects.
    const int baseline = plat::CountLiveDirect3DObjects();
    const int graph = MakeGraph(300, 200);
    const int part = CreateSubGraph(10, 10, 20, 20, graph);
    ASSERT_GT(plat::CountLiveDirect3DObjects(), baseline);
    // Releasing the objects returns the count to the baseline, so neither the graph nor its
    // sub-graph keeps any device object.
    EXPECT_EQ(ReleaseGraphDeviceObjects(), 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), baseline);
    GRAPHSOURCE* source = GetGraphEntry(graph, 0)->source;
    EXPECT_EQ(source->tiles[0].texture, nullptr);
    // The sub-graph shares its parent's source record, so re-creating that one source restores
    // both.
    EXPECT_EQ(GetGraphEntry(part, 0)->source, source);
    ASSERT_EQ(CreateGraphSourceTextures(source, 0), 0);
    EXPECT_NE(source->tiles[0].texture, nullptr);
    EXPECT_GT(plat::CountLiveDirect3DObjects(), baseline);
}

}  // namespace
}  // namespace vorna
