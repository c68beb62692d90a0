// The depth surface a draw screen gets over the recording device: a large enough depth graph's, else the
// screen graph's own, and the main depth buffer for the back buffer.
#include "graph_test_support.h"

#include "graphics/device/draw_screen_depth.h"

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

}  // namespace
}  // namespace vorna
