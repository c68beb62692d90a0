// Graphs on free quadrilaterals over the recording device.
#include "graph_test_support.h"

#include "graphics/batch/quad_map_draw.h"

namespace vorna {
namespace {

// Each test starts with a 64 x 64 graph, an empty vertex batch and an empty device call log.
class QuadMapDrawTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        graph_ = MakeGraph(64, 64);
        FlushVertexBatch(0);
        plat::ClearRecordedDeviceCalls();
    }

    const GRAPHRECORD* Graph() const { return GetGraphEntry(graph_, 0); }

    int graph_ = -1;
};

TEST_F(QuadMapDrawTest, AParallelogramWithinAPixelIsTwoTrianglesAndAnythingElseAGrid) {
    struct Case {
        const char* name;
        float bottomRightX;
        bool grid;
    };
    // Top-left (10, 10), top-right (74, 10), bottom-left (20, 74); a parallelogram puts bottom-right at 84.
    for (const Case& shape : {Case{"parallelogram", 84.0f, false}, Case{"within a pixel", 84.9f, false},
                              Case{"a pixel and a half longer", 85.5f, true}}) {
        SCOPED_TRACE(shape.name);
        FlushVertexBatch(0);
        plat::ClearRecordedDeviceCalls();
        // The x values come first, then the y values, each in the order top-left, top-right,
        // bottom-left, bottom-right. The parallelogram's bottom-right x is 74 + (20 - 10) = 84.
        const QUADCORNERS corners{{10.0f, 74.0f, 20.0f, shape.bottomRightX}, {10.0f, 10.0f, 74.0f, 74.0f}};
        ASSERT_EQ(MapGraphQuadOnDeviceF(corners, Graph(), nullptr, 0, 0), 0);
        // A near-parallelogram (84 or 84.9) goes into the batch as two triangles, 6 vertices. At
        // 85.5 the batch stays empty and the quad is drawn as an indexed grid instead.
        EXPECT_EQ(g_vertexBatch.count, shape.grid ? 0 : 6);
        EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::DrawIndexedPrimitiveUP) > 0, shape.grid);
    }
}

TEST_F(QuadMapDrawTest, AMirroredQuadIsWoundTheOtherWay) {
    // Top-left x is 74 and top-right x is 10, so the quad is flipped left to right.
    const QUADCORNERS corners{{74.0f, 10.0f, 74.0f, 10.0f}, {10.0f, 10.0f, 74.0f, 74.0f}};
    ASSERT_EQ(MapGraphQuadOnDeviceF(corners, Graph(), nullptr, 0, 0), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    // Top-left, then bottom-left before top-right.
    EXPECT_FLOAT_EQ(g_vertexBatch.textured[1].y, 74.0f);
    EXPECT_FLOAT_EQ(g_vertexBatch.textured[2].y, 10.0f);
}

TEST_F(QuadMapDrawTest, AnAxisAlignedRectangleIsAStretchedDraw) {
    // Corners are given as x, y pairs: (10, 20), (74, 20), (10, 84), (74, 84), an axis-aligned
    // rectangle.
    const int corners[8] = {10, 20, 74, 20, 10, 84, 74, 84};
    ASSERT_EQ(MapGraphQuadOnDevice(Graph(), corners, nullptr, 0, 0), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    // The first vertex sits at 10 - 0.5 = 9.5, half a pixel left of the given corner.
    EXPECT_FLOAT_EQ(g_vertexBatch.textured[0].x, 9.5f);
}

}  // namespace
}  // namespace vorna
