// Boxes into the vertex batch over the recording device.
#include "graph_test_support.h"

#include "graphics/batch/box_draw.h"
#include "graphics/batch/graph_draw.h"

namespace vorna {
namespace {

// Each test starts with the draw area set to (10, 10)-(100, 100), an all-ones packed colour and an
// empty vertex batch.
class BoxDrawTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        // FillBoxOnDevice clips against this area, so the box from (50, 50) to (0, 0) in the fill
        // test ends up covering only pixels 10 to 49.
        test::SetDrawArea(10, 10, 100, 100);
        // The fill test expects its box vertices to carry exactly this value as their diffuse
        // colour.
        g_vertexBatch.packedColor = 0xFFFFFFFF;
        // Emptying the batch here means each later count shows only what the test itself drew.
        FlushVertexBatch(0);
    }

    // How many of the batch's rectangles (six vertices each) hold the pixel centre (x + 0.5, y + 0.5).
    static int Coverage(int x, int y) {
        int covered = 0;
        // Walks the batch six vertices at a time and treats vertices 0 and 3 as opposite corners.
        // Taking the min and max of them gives a proper rectangle even when a quad's corners come
        // reversed.
        for (int first = 0; first < g_vertexBatch.count; first += 6) {
            const VERTEX2D* quad = &g_vertexBatch.plain[first];
            const float left = std::min(quad[0].x, quad[3].x);
            const float right = std::max(quad[0].x, quad[3].x);
            const float top = std::min(quad[0].y, quad[3].y);
            const float bottom = std::max(quad[0].y, quad[3].y);
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            // The comparisons are strict, so a pixel centre lying exactly on a quad edge counts as
            // outside it.
            if (cx > left && cx < right && cy > top && cy < bottom) ++covered;
        }
        return covered;
    }
};

TEST_F(BoxDrawTest, AnOutlineCoversEachBorderPixelOnce) {
    // An outline of (20, 20)-(30, 30) must come out as 24 untextured vertices, which is four
    // quads.
    ASSERT_EQ(FrameBoxOnDevice(20, 20, 30, 30, 0xFFFFFF), 0);
    ASSERT_EQ(g_vertexBatch.kind, 0);
    ASSERT_EQ(g_vertexBatch.count, 24);
    int border = 0;
    // The scan runs two pixels past each side of the box, so any spill outside the border also
    // shows up as wrong coverage.
    for (int y = 18; y < 32; ++y) {
        for (int x = 18; x < 32; ++x) {
            const bool onBorder =
                x >= 20 && x < 30 && y >= 20 && y < 30 && (x == 20 || x == 29 || y == 20 || y == 29);
            EXPECT_EQ(Coverage(x, y), onBorder ? 1 : 0) << x << ", " << y;
            border += onBorder ? 1 : 0;
        }
    }
    // A 10 x 10 box has 100 - 8 x 8 = 36 border pixels. Coverage of exactly 1 on each of them
    // means the four quads do not overlap at the corners.
    EXPECT_EQ(border, 36);
}

TEST_F(BoxDrawTest, AFilledBoxIsCutToTheDrawAreaAndOneOutsideDrawsNothing) {
    // The corners are given reversed, and the box must still be clipped to the area, so it covers
    // 10..49 on both axes.
    ASSERT_EQ(FillBoxOnDevice(50, 50, 0, 0, 0xFFFFFF), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    EXPECT_EQ(Coverage(10, 10), 1);
    EXPECT_EQ(Coverage(9, 10), 0);
    EXPECT_EQ(Coverage(49, 49), 1);
    EXPECT_EQ(Coverage(50, 49), 0);
    EXPECT_EQ(g_vertexBatch.plain[0].diffuse, 0xFFFFFFFFu);
    FlushVertexBatch(0);
    // This box starts at x = 100, the area's right edge, so it draws nothing but still returns 0.
    EXPECT_EQ(FillBoxOnDevice(100, 0, 200, 50, 0xFFFFFF), 0);
    EXPECT_EQ(g_vertexBatch.count, 0);
}

TEST_F(BoxDrawTest, ABoxAfterAGraphGoesIntoTheUntexturedBuffer) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    const int graph = CreateEmptyGraph(&settings, 16, 16, 0, 0, 0);
    // The textured blit leaves the batch in kind 1. The box that follows must switch the batch
    // back to kind 0 and hold only its own six vertices.
    ASSERT_EQ(BlitGraphOnDevice(nullptr, 20, 20, 20.0f, 20.0f, GetGraphEntry(graph, 0), 0, 1), 0);
    ASSERT_EQ(g_vertexBatch.kind, 1);
    ASSERT_EQ(FillBoxOnDevice(30, 30, 40, 40, 0xFFFFFF), 0);
    EXPECT_EQ(g_vertexBatch.kind, 0);
    EXPECT_EQ(g_vertexBatch.count, 6);
    EXPECT_EQ(Coverage(35, 35), 1);
}

}  // namespace
}  // namespace vorna
