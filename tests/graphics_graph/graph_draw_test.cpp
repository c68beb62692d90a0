// Graph draws into the vertex batch over the recording device: placement against the draw area.
#include "graph_test_support.h"

#include "graphics/batch/graph_draw.h"

namespace vorna {
namespace {

// Every test draws the same 64 x 32 graph into the draw area (100, 100)-(300, 300), starting from
// an empty batch.
class GraphDrawTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        SetDrawAreaTo(100, 100, 300, 300);
        graph_ = MakeGraph(64, 32);
        ASSERT_GE(graph_, 0);
        // Empties the batch after graph creation, so the vertex counts below come only from the
        // draw under test.
        FlushVertexBatch(0);
    }

    static void SetDrawAreaTo(int left, int top, int right, int bottom) {
        test::SetDrawArea(left, top, right, bottom);
    }

    const GRAPHRECORD* Graph() const { return GetGraphEntry(graph_, 0); }

    // Passes the same position as integers and as floats, so the half-pixel shift is the only
    // difference the vertices show.
    int Blit(int x, int y) {
        return BlitGraphOnDevice(nullptr, x, y, static_cast<float>(x), static_cast<float>(y), Graph(), 0, 1);
    }

    static const VERTEX2DTEX& Vertex(int index) { return g_vertexBatch.textured[index]; }

    int graph_ = -1;
};

TEST_F(GraphDrawTest, AGraphWhollyOutsideTheDrawAreaAddsNoVertices) {
    struct Place {
        int x, y;
    };
    // Touching an edge from outside counts as outside.
    for (const Place& place :
         {Place{36, 150}, Place{300, 150}, Place{150, 68}, Place{150, 300}, Place{0, 0}}) {
        // x and y are folded into one trace number, for example 36150 for (36, 150).
        SCOPED_TRACE(place.x * 1000 + place.y);
        EXPECT_EQ(Blit(place.x, place.y), 0);
        EXPECT_EQ(g_vertexBatch.count, 0);
        EXPECT_EQ(
            StretchGraphOnDevice(place.x, place.y, place.x + 64, place.y + 32, static_cast<float>(place.x),
                                 static_cast<float>(place.y), static_cast<float>(place.x + 64),
                                 static_cast<float>(place.y + 32), Graph(), nullptr, 0, 1),
            0);
        EXPECT_EQ(g_vertexBatch.count, 0);
    }
}

TEST_F(GraphDrawTest, AGraphInsideIsOneQuadPerTileShiftedByHalfAPixel) {
    // A draw at (120, 130) puts vertex 0 at (119.5, 129.5) and vertex 3, the bottom-right corner,
    // at 120 + 64 - 0.5 = 183.5, with texture coordinates u = v = 1.
    ASSERT_EQ(Blit(120, 130), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    EXPECT_FLOAT_EQ(Vertex(0).x, 119.5f);
    EXPECT_FLOAT_EQ(Vertex(0).y, 129.5f);
    EXPECT_FLOAT_EQ(Vertex(3).x, 183.5f);
    EXPECT_FLOAT_EQ(Vertex(3).u, 1.0f);
    EXPECT_FLOAT_EQ(Vertex(3).v, 1.0f);
}

TEST_F(GraphDrawTest, APartlyOutsideGraphStartsAtTheAreaEdgeWithItsTextureMovedAlong) {
    // The graph starts 3 pixels left of the area. Its first vertex is put at x = 100 with no
    // half-pixel shift, and u moves on by those 3 pixels plus the half pixel, giving 3.5 / 64. The
    // right edge stays at 97 + 64 - 0.5 = 160.5.
    ASSERT_EQ(Blit(97, 130), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    EXPECT_FLOAT_EQ(Vertex(0).x, 100.0f);
    EXPECT_FLOAT_EQ(Vertex(0).u, 3.5f / 64.0f);
    EXPECT_FLOAT_EQ(Vertex(1).x, 160.5f);
    EXPECT_FLOAT_EQ(Vertex(1).u, 1.0f);
}

TEST_F(GraphDrawTest, ReversedStretchMirrorsAndAZeroWidthIsRefused) {
    // With x going from 200 down to 136, vertex 0 sits at 199.5 and vertex 1 at 135.5, which
    // mirrors the graph.
    ASSERT_EQ(
        StretchGraphOnDevice(200, 120, 136, 152, 200.0f, 120.0f, 136.0f, 152.0f, Graph(), nullptr, 0, 1), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    EXPECT_FLOAT_EQ(Vertex(0).x, 199.5f);
    EXPECT_FLOAT_EQ(Vertex(1).x, 135.5f);
    // Equal left and right give zero width, and the call returns -1.
    EXPECT_EQ(
        StretchGraphOnDevice(150, 120, 150, 152, 150.0f, 120.0f, 150.0f, 152.0f, Graph(), nullptr, 0, 1), -1);
}

}  // namespace
}  // namespace vorna
