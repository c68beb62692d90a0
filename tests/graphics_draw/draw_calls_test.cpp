// The drawing calls over the recording device: what the prologue refuses, what reaches the vertex batch,
// the draw area around a partial draw, clears of the screen and of graphs, and caller vertex lists.
#include "draw_test_support.h"

#include <algorithm>

#include "graphics/draw/clip_area.h"
#include "platform/d3d/recording/fake_device.h"
#include "vorna.h"

namespace vorna {
namespace {

// SetUp empties the batch and the call record after making the graph. Each test then sees only
// what its own draws add.
class DrawCallsTest : public test::DrawTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(test::DrawBackend::FakeDevice));
        graph_ = MakeSolidGraph(16, 16, 0x336699);
        ASSERT_NE(graph_, -1);
        FlushVertexBatch(0);
        plat::ClearRecordedDeviceCalls();
    }

    // Reads the batch's textured vertices without checking bounds, so index must stay below
    // g_vertexBatch.count.
    static const VERTEX2DTEX& Vertex(int index) { return g_vertexBatch.textured[index]; }

    // The smallest and largest x and u of the batch's vertices, and the u at the smallest x.
    struct Spread {
        float minX, maxX, minU, maxU, uAtMinX;
    };
    // Starts from ±1e9 so the first vertex replaces every bound. On an empty batch the sentinels
    // come back unchanged, with uAtMinX at 0. uAtMinX changes only on a strictly smaller x, so
    // when vertices tie at the left edge the first one's u is kept.
    static Spread BatchSpread() {
        Spread s{1e9f, -1e9f, 1e9f, -1e9f, 0};
        for (int i = 0; i < g_vertexBatch.count; ++i) {
            const VERTEX2DTEX& v = Vertex(i);
            if (v.x < s.minX) {
                s.minX = v.x;
                s.uAtMinX = v.u;
            }
            s.maxX = std::max(s.maxX, v.x);
            s.minU = std::min(s.minU, v.u);
            s.maxU = std::max(s.maxU, v.u);
        }
        return s;
    }

    // A 16 x 16 solid graph made in SetUp.
    int graph_ = -1;
};

TEST_F(DrawCallsTest, ThePrologueRefusesWhatCannotBeDrawn) {
    const int small = MakeSolidGraph(8, 8, 0x808080);
    ASSERT_NE(small, -1);
    EXPECT_EQ(DrawGraphAt(0, 0, graph_ + 0x10000, 0), -1);  // a stale check value
    EXPECT_EQ(DrawGraphStretched(0, 0, 10, 10, -1, 0), -1);
    EXPECT_EQ(DrawGraphMirrored(0, 0, -1, 0), -1);
    EXPECT_EQ(DrawGraphQuadF(0, 0, 1, 0, 1, 1, 0, 1, -1, 0), -1);
    // A part 0 pixels wide (the fifth argument) is refused.
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 0, 4, graph_, 0, 0), -1);
    // A part height of -1 is refused.
    EXPECT_EQ(DrawGraphPartStretchedF(0, 0, 4, 4, 0, 0, 4, -1, graph_, 0), -1);
    // A blend graph smaller than the graph refuses the draw; one as large lets it through.
    ASSERT_EQ(SelectBlendGraph(small, 0, 128, 0), 0);
    // The blend graph is 8 x 8 and graph_ is 16 x 16, so this draw is refused. The draw on the
    // next line, of the 8 x 8 graph itself, is allowed.
    EXPECT_EQ(DrawGraphAt(0, 0, graph_, 0), -1);
    EXPECT_EQ(DrawGraphAt(0, 0, small, 0), 0);
    // -1 clears the blend graph so the draws after it are not checked against it.
    ASSERT_EQ(SelectBlendGraph(-1, 0, 0, 0), 0);
    // With the run marked uninitialised every draw is refused. The flag is restored before the
    // fixture tears down.
    g_runState.initialised = 0;
    EXPECT_EQ(DrawGraphAt(0, 0, graph_, 0), -1);
    g_runState.initialised = 1;
    EXPECT_EQ(DrawGraphAt(0, 0, graph_, 0), 0);
}

// x runs from 100 to 0, so the graph is drawn mirrored over 0..100. The vertices sit half a pixel
// left, at -0.5..99.5.
TEST_F(DrawCallsTest, ReversedCornersMirrorTheStretchedGraph) {
    ASSERT_EQ(DrawGraphStretched(100, 0, 0, 50, graph_, 1), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    const Spread s = BatchSpread();
    EXPECT_FLOAT_EQ(s.minX, -0.5f);
    EXPECT_FLOAT_EQ(s.maxX, 99.5f);
    EXPECT_FLOAT_EQ(s.uAtMinX, s.maxU);  // the graph's right edge lands on the left
    FlushVertexBatch(0);
    // A 16-wide graph mirrored at x = 20 covers 19.5..35.5 after the same half-pixel shift.
    ASSERT_EQ(DrawGraphMirrored(20, 0, graph_, 1), 0);
    const Spread m = BatchSpread();
    EXPECT_FLOAT_EQ(m.minX, 19.5f);
    EXPECT_FLOAT_EQ(m.maxX, 35.5f);
    EXPECT_FLOAT_EQ(m.uAtMinX, m.maxU);
}

// The draw narrows the area to the block and then restores it, so the area before and after must
// match. That includes the float copy's right edge (index 2) and the software clip.
TEST_F(DrawCallsTest, PartDrawsClipToTheBlockAndPutTheAreaBack) {
    ASSERT_EQ(SetClipArea(0, 0, 600, 400), 0);
    const INTRECT before = g_drawState.drawArea;
    ASSERT_EQ(DrawGraphPart(10, 10, 4, 4, 8, 8, graph_, 1, 0), 0);
    // The whole graph is placed at (6, 6) and cut down to the block's 8 x 8 pixels at (10, 10).
    const Spread s = BatchSpread();
    // The block covers x 10..18. Shifted half a pixel it lies within 9.5..17.5, and the bound of
    // 18 allows for that. A span over 7 shows the cut kept about 8 pixels.
    EXPECT_GE(s.minX, 9.5f);
    EXPECT_LE(s.maxX, 18.0f);
    EXPECT_GT(s.maxX - s.minX, 7.0f);
    const INTRECT after = g_drawState.drawArea;
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_FLOAT_EQ(g_drawState.drawAreaF[2], 600.0f);
    EXPECT_EQ(g_softDrawState.clip.right, 600);
    // An invalid graph still puts the area back.
    EXPECT_EQ(DrawGraphPart(10, 10, 4, 4, 8, 8, -1, 1, 1), -1);
    EXPECT_EQ(g_drawState.drawArea.right, 600);
}

// The part is drawn as one quad of six vertices. An unchanged live count shows no extra graph
// entry is left in the table.
TEST_F(DrawCallsTest, PartStretchedLeavesNoSubGraphBehind) {
    const int live = g_screenState.graphTable.liveCount;
    ASSERT_EQ(DrawGraphPartStretchedF(0, 0, 32, 32, 4, 4, 8, 8, graph_, 0), 0);
    EXPECT_EQ(g_vertexBatch.count, 6);
    EXPECT_EQ(g_screenState.graphTable.liveCount, live);
}

TEST_F(DrawCallsTest, QuadCornersReachTheDeviceAsTopLeftTopRightBottomLeftBottomRight) {
    // The graph's top-left lands at (10, 10), top-right at (50, 10), bottom-right at (50, 30) and
    // bottom-left at (10, 30): an axis-aligned rectangle.
    ASSERT_EQ(DrawGraphQuadF(10, 10, 50, 10, 50, 30, 10, 30, graph_, 0), 0);
    ASSERT_EQ(g_vertexBatch.count, 6);
    const Spread s = BatchSpread();
    // The tolerance of 0.5 covers the half-pixel vertex shift.
    EXPECT_NEAR(s.minX, 10.0f, 0.5f);
    EXPECT_NEAR(s.maxX, 50.0f, 0.5f);
    // Unmirrored, the leftmost vertex has the smallest u, so the graph's left edge stays on the
    // left.
    EXPECT_FLOAT_EQ(s.uAtMinX, s.minU);
}

TEST_F(DrawCallsTest, ClearGraphToColorFillsRenderTargetsOnly) {
    // graph_ is a plain graph, so the clear reports 0 but sends no ColorFill.
    EXPECT_EQ(ClearGraphToColor(graph_, 255, 0, 0, 255, 0), 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::ColorFill), 0);
    // This graph is made with a trailing 1, which makes it one the clear fills.
    const int target = MakeGraph(
        8, 8, [](int, int) { return 0u; }, 1);
    ASSERT_NE(target, -1);
    plat::ClearRecordedDeviceCalls();
    // Channels are clamped before packing as ARGB. Red 300 becomes 0xFF, green -1 becomes 0x00,
    // blue 16 is 0x10 and alpha 128 is 0x80, which gives 0x80FF0010.
    EXPECT_EQ(ClearGraphToColor(target, 300, -1, 16, 128, 0), 0);
    ASSERT_EQ(plat::CountRecordedCalls(plat::DeviceOp::ColorFill), 1);
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op == plat::DeviceOp::ColorFill) {
            EXPECT_EQ(call.args[0], 0x80FF0010u);
        }
    }
    EXPECT_EQ(ClearGraphToColor(-1, 0, 0, 0, 0, 0), -1);
}

// With no rectangle, or one with a negative left or top, the Clear call names no rectangles (count
// 0) and so clears the whole screen. Only {10, 10, 20, 20} is sent as one rectangle. The colour is
// always the background channels packed as 0x123456.
TEST_F(DrawCallsTest, EraseClearsTheWholeScreenOrOneRectangle) {
    g_screenState.backgroundRed = 0x12;
    g_screenState.backgroundGreen = 0x34;
    g_screenState.backgroundBlue = 0x56;
    struct Case {
        bool withRect;
        INTRECT rect;
        std::uint32_t count;
    };
    const Case cases[] = {
        {false, {}, 0}, {true, {-1, 0, 10, 10}, 0}, {true, {0, -3, 10, 10}, 0}, {true, {10, 10, 20, 20}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        plat::ClearRecordedDeviceCalls();
        EXPECT_EQ(EraseDrawScreen(c.withRect ? &c.rect : nullptr), 0);
        ASSERT_EQ(plat::CountRecordedCalls(plat::DeviceOp::Clear), 1);
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op != plat::DeviceOp::Clear) continue;
            EXPECT_EQ(call.args[0], c.count);
            EXPECT_NE(call.args[1] & plat::D3DCLEAR_TARGET, 0u);
            EXPECT_EQ(call.args[2], 0x123456u);
        }
    }
}

// Both the filled (1) and framed (0) forms put vertices into the batch. The flush between them
// makes the second check cover the framed box alone.
TEST_F(DrawCallsTest, BoxesGoThroughTheDeviceAndRectangleForwardsItsResult) {
    ASSERT_EQ(DrawRectangle(10, 10, 20, 20, MakeScreenColor(255, 0, 0), 1), 0);
    EXPECT_GT(g_vertexBatch.count, 0);
    FlushVertexBatch(0);
    ASSERT_EQ(DrawRectangle(10, 10, 20, 20, MakeScreenColor(255, 0, 0), 0), 0);
    EXPECT_GT(g_vertexBatch.count, 0);
}

// The second vertex's 0x80FF8040 shows the scaling. With alpha mode at 128, its alpha 0x80 becomes
// 0x40 and the first vertex's 0xFF becomes 0x80. With bright colour (255, 128, 0), its green 0x80
// becomes 0x40 and its blue 0x40 becomes 0. Mode and bright colour are set on every pass, so no
// case inherits the one before.
TEST_F(DrawCallsTest, VertexListsCarryTheBrightColourAndBlendParameter) {
    const VERTEX2DTEX vertices[3] = {
        {0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {10, 0, 0, 1, 0x80FF8040, 1, 0}, {0, 10, 0, 1, 0xFF000000, 0, 1}};
    struct Case {
        int mode;
        int param;
        int red, green, blue;
        std::uint32_t first;
        std::uint32_t second;
    };
    const Case cases[] = {
        {BLENDING_OPAQUE, 0, 255, 255, 255, 0xFFFFFFFF, 0x80FF8040},   // nothing to scale
        {BLENDING_ALPHA, 255, 255, 255, 255, 0xFFFFFFFF, 0x80FF8040},  // full parameter
        {BLENDING_ALPHA, 128, 255, 255, 255, 0x80FFFFFF, 0x40FF8040},  // alpha by the parameter
        {BLENDING_OPAQUE, 0, 255, 128, 0, 0xFFFF8000, 0x80FF4000},     // colours by the bright colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.param << " " << c.green);
        ASSERT_EQ(SetBlendingMode(c.mode, c.param), 0);
        ASSERT_EQ(SetDrawBrightRgb(c.red, c.green, c.blue), 0);
        plat::ClearRecordedDeviceCalls();
        ASSERT_EQ(DrawVertexPolygons(vertices, 3, plat::D3DPT_TRIANGLELIST, graph_, 0), 0);
        const plat::DeviceCall* draw = nullptr;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::DrawPrimitiveUP) draw = &call;
        }
        ASSERT_NE(draw, nullptr);
        // All three vertices reach the device in a single DrawPrimitiveUP payload.
        ASSERT_EQ(draw->data.size(), sizeof(vertices));
        VERTEX2DTEX sent[3];
        std::memcpy(sent, draw->data.data(), sizeof(sent));
        EXPECT_EQ(sent[0].diffuse, c.first);
        EXPECT_EQ(sent[1].diffuse, c.second);
        // Only the diffuse colour changes. Positions and texture coordinates pass through as
        // given.
        EXPECT_FLOAT_EQ(sent[1].x, 10.0f);
        EXPECT_FLOAT_EQ(sent[2].v, 1.0f);
    }
    EXPECT_EQ(DrawVertexPolygons(vertices, 3, plat::D3DPT_TRIANGLELIST, -1, 0), -1);
    // kNoTextureGraph is accepted, so a vertex list can be drawn without a texture. A -1 handle is
    // refused.
    EXPECT_EQ(DrawVertexPolygons(vertices, 3, plat::D3DPT_TRIANGLELIST, kNoTextureGraph, 0), 0);
}

}  // namespace
}  // namespace vorna
