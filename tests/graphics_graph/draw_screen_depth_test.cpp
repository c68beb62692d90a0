// The depth surface a draw screen gets over the recording device: a large enough depth graph's, else the
// screen graph's own, and the main depth buffer for the back buffer and for the mask screen.
#include "graph_test_support.h"

#include "graphics/device/draw_screen_depth.h"
#include "graphics/mask/mask.h"

namespace vorna {
namespace {

class DrawScreenDepthTest : public test::GraphicsSystemFixture {
  protected:
    int MakeTargetGraph(int width, int height) {
        GRAPHCREATESETTINGS target = settings_;
        target.renderTarget = 1;
        return CreateEmptyGraph(&target, width, height, 0, 0, 0);
    }

    static const void* LastDepthSurfaceSet() {
        const void* surface = nullptr;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetDepthStencilSurface) surface = call.object;
        }
        return surface;
    }

    static plat::Direct3DSurface9* DepthOf(int graph) {
        return GetGraphEntry(graph, 0)->source->tiles[0].depthSurface;
    }
};

TEST_F(DrawScreenDepthTest, ALargeEnoughDepthGraphServesADrawScreenGraph) {
    const int depth = MakeTargetGraph(1024, 1024);
    const int screen = MakeTargetGraph(512, 512);
    const int small = MakeTargetGraph(256, 256);
    ASSERT_NE(DepthOf(depth), nullptr);
    ASSERT_NE(DepthOf(screen), nullptr);
    g_drawState.renderTargets[0] = screen;
    g_drawState.depthGraph = depth;
    plat::ClearRecordedDeviceCalls();
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), DepthOf(depth));

    // Too small a depth graph leaves the draw screen its own.
    g_drawState.depthGraph = small;
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), DepthOf(screen));

    g_drawState.renderTargets[0] = DRAWSCREEN_BACK;
    g_drawState.depthGraph = -2;
    SelectDepthStencilSurface();
    EXPECT_EQ(LastDepthSurfaceSet(), g_deviceState.depthSurface);
}

TEST_F(DrawScreenDepthTest, TheMaskScreenDrawsWithTheMainDepthBufferWhateverTheDrawScreen) {
    const int depth = MakeTargetGraph(1024, 1024);
    const int screen = MakeTargetGraph(512, 512);
    g_maskState.screenWanted = 1;
    ASSERT_EQ(RestoreMaskScreen(), 0);
    ASSERT_EQ(g_maskState.active, 1);
    struct Case {
        const char* name;
        int drawScreen;
        int depthGraph;
    };
    const Case cases[] = {
        {"a graph with a depth graph", screen, depth},
        {"a graph with its own depth", screen, -2},
        {"the back screen with a depth graph", DRAWSCREEN_BACK, depth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_drawState.renderTargets[0] = c.drawScreen;
        g_drawState.depthGraph = c.depthGraph;
        plat::ClearRecordedDeviceCalls();
        SelectDepthStencilSurface();
        EXPECT_EQ(LastDepthSurfaceSet(), g_deviceState.depthSurface);
    }

    // Off the mask screen, drawing is back on the graph and so is its depth.
    g_drawState.renderTargets[0] = screen;
    g_drawState.depthGraph = -2;
    ASSERT_EQ(EnableMaskScreen(0), 0);
    EXPECT_EQ(LastDepthSurfaceSet(), DepthOf(screen));
    ASSERT_EQ(EnableMaskScreen(1), 0);
    EXPECT_EQ(LastDepthSurfaceSet(), g_deviceState.depthSurface);
}

}  // namespace
}  // namespace vorna
