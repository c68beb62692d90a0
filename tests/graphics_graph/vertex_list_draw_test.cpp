// Caller vertex lists and grids over the recording device.
#include "graph_test_support.h"

#include <vector>

#include "graphics/batch/vertex_list_draw.h"

namespace vorna {
namespace {

class VertexListDrawTest : public test::GraphicsSystemFixture {};

// A 2-wide, 600-tall grid: args[3] of each indexed draw is its triangle count, and count + 2 is
// the strip's index count, kept to at most 1000.
TEST_F(VertexListDrawTest, ATallGridIsDrawnInListsOfAtMostAThousandIndices) {
    std::vector<VERTEX2DTEX> grid(2 * 600);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(DrawVertexGrid(2, 600, grid.data()), 0);
    int calls = 0;
    int triangles = 0;
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op != plat::DeviceOp::DrawIndexedPrimitiveUP) continue;
        ++calls;
        EXPECT_LE(call.args[3] + 2, 1000u);
        triangles += static_cast<int>(call.args[3]);
    }
    EXPECT_GE(calls, 2);
    // 599 strips of two triangles, each joined to the one before by two degenerate triangles per list.
    EXPECT_GE(triangles, 599 * 2);
}

// One column, one row, and 300 x 300 are each refused with -1.
TEST_F(VertexListDrawTest, GridsTooSmallOrTooLargeAreRefused) {
    std::vector<VERTEX2DTEX> grid(4);
    EXPECT_EQ(DrawVertexGrid(1, 4, grid.data()), -1);
    EXPECT_EQ(DrawVertexGrid(4, 1, grid.data()), -1);
    EXPECT_EQ(DrawVertexGrid(300, 300, grid.data()), -1);
}

TEST_F(VertexListDrawTest, AListIsDrawnWholeWithTheGraphsTexture) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    // Makes a 16 x 16 graph from the current settings, whose texture the vertex list is drawn
    // with.
    const int graph = CreateEmptyGraph(&settings, 16, 16, 0, 0, 0);
    const std::vector<VERTEX2DTEX> list(7);
    plat::ClearRecordedDeviceCalls();
    // Seven vertices as a triangle list make two whole triangles, drawn in one DrawPrimitiveUP
    // call whose args[1] is the triangle count.
    ASSERT_EQ(DrawVerticesOnDevice(GetGraphEntry(graph, 0), list.data(), 7, plat::D3DPT_TRIANGLELIST, 0), 0);
    ASSERT_EQ(plat::CountRecordedCalls(plat::DeviceOp::DrawPrimitiveUP), 1);
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op == plat::DeviceOp::DrawPrimitiveUP) {
            EXPECT_EQ(call.args[1], 2u);  // the seventh vertex makes no triangle
        }
    }
}

}  // namespace
}  // namespace vorna
