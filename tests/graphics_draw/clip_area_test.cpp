// The draw area: corners ordered and clamped into the draw screen, stored for every back end, and on the
// device the viewport, scissor and the projection that keeps 3D placement.
#include "draw_test_support.h"

#include "graphics/camera/camera.h"
#include "graphics/draw/clip_area.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "vorna.h"

namespace vorna {
namespace {

// Every test here starts on the recording fake device, so the viewport, scissor and projection
// that SetClipArea sends can be read back from g_renderCache and the recorded calls.
class ClipAreaTest : public test::DrawTest {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::FakeDevice)); }
};

// The screen is 640 x 480, so corners are clamped to 0..640 in x and 0..480 in y. For {500, 400,
// -20, 900} the x corners are swapped to -20 and 500, and -20 is clamped to 0. The bottom of 900
// is clamped to 480, which gives {0, 400, 500, 480}. An area left with no width or no height sets
// the empty flag.
TEST_F(ClipAreaTest, CornersAreOrderedAndClampedIntoTheScreen) {
    struct Case {
        INTRECT asked;
        INTRECT area;
        int empty;
    };
    // The last three cases are empty areas. {5, 5, 5, 100} has zero width as asked. {700, 10, 800,
    // 20} has both x corners clamped to 640. {10, -50, 20, -1} has both y corners clamped to 0.
    const Case cases[] = {
        {{500, 400, -20, 900}, {0, 400, 500, 480}, 0},   {{-10, -10, 700, 500}, {0, 0, 640, 480}, 0},
        {{600, 300, 100, 200}, {100, 200, 600, 300}, 0}, {{5, 5, 5, 100}, {5, 5, 5, 100}, 1},
        {{700, 10, 800, 20}, {640, 10, 640, 20}, 1},     {{10, -50, 20, -1}, {10, 0, 20, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.asked.left << "," << c.asked.top << "," << c.asked.right << "," << c.asked.bottom);
        ASSERT_EQ(SetClipArea(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom), 0);
        // The same clamped area must appear in three places: the integer rectangle, its float copy
        // (index 0 is left, 3 is bottom) and the software renderer's clip.
        const INTRECT& area = g_drawState.drawArea;
        EXPECT_EQ(area.left, c.area.left);
        EXPECT_EQ(area.top, c.area.top);
        EXPECT_EQ(area.right, c.area.right);
        EXPECT_EQ(area.bottom, c.area.bottom);
        EXPECT_FLOAT_EQ(g_drawState.drawAreaF[0], static_cast<float>(c.area.left));
        EXPECT_FLOAT_EQ(g_drawState.drawAreaF[3], static_cast<float>(c.area.bottom));
        EXPECT_EQ(g_softDrawState.clip.right, c.area.right);
        EXPECT_EQ(g_drawState.drawAreaEmpty, c.empty);
        // The request is remembered as given, for the device restore.
        EXPECT_EQ(g_screenState.clipLeft, c.asked.left);
        // The stored request is neither ordered nor clamped. In the first case clipLeft is 500,
        // not the 0 the area got.
        EXPECT_EQ(g_screenState.clipBottom, c.asked.bottom);
    }
}

// The 5..5 area has zero width, so every draw below returns 0 and adds nothing to the batch.
TEST_F(ClipAreaTest, AnEmptyAreaMakesGraphDrawsReturnZeroUntilAnAreaIsSet) {
    const int graph = MakeSolidGraph(8, 8, 0x405060);
    ASSERT_NE(graph, -1);
    ASSERT_EQ(SetClipArea(5, 5, 5, 100), 0);
    // The batch is emptied first so that the count checked afterwards covers only these draws.
    FlushVertexBatch(0);
    EXPECT_EQ(DrawGraphAt(10, 10, graph, 0), 0);
    EXPECT_EQ(DrawGraphStretched(0, 0, 30, 30, graph, 0), 0);
    EXPECT_EQ(DrawGraphQuadF(0, 0, 8, 0, 8, 8, 0, 8, graph, 0), 0);
    EXPECT_EQ(DrawRectangle(0, 0, 20, 20, 0xFFFF, 1), 0);
    EXPECT_EQ(g_vertexBatch.count, 0);
    // Even an invalid handle is not looked at while nothing can be drawn.
    EXPECT_EQ(DrawGraphAt(10, 10, graph + 1, 0), 0);
    ASSERT_EQ(SetClipArea(0, 0, 100, 100), 0);
    EXPECT_EQ(DrawGraphAt(10, 10, graph, 0), 0);
    // One graph draw adds six vertices, which is two triangles for the quad.
    EXPECT_EQ(g_vertexBatch.count, 6);
    // Once the area has size again the handle is checked, and graph + 1, which names no graph, is
    // refused.
    EXPECT_EQ(DrawGraphAt(10, 10, graph + 1, 0), -1);
}

// The area 100..300 by 50..250 gives a viewport at (100, 50) sized 200 x 200. 200 and 150 are its
// centre, (100 + 300) / 2 and (50 + 250) / 2. The stored inverse must undo the matrix built from
// these numbers.
TEST_F(ClipAreaTest, DeviceGetsViewportScissorAndTheCompensatedProjection) {
    ASSERT_EQ(SetClipArea(100, 50, 300, 250), 0);
    const plat::D3DVIEWPORT9& viewport = g_renderCache.viewport;
    EXPECT_EQ(viewport.X, 100u);
    EXPECT_EQ(viewport.Y, 50u);
    EXPECT_EQ(viewport.Width, 200u);
    EXPECT_EQ(viewport.Height, 200u);
    EXPECT_FLOAT_EQ(viewport.MaxZ, 1.0f);
    EXPECT_EQ(g_renderCache.scissor.left, 100);
    EXPECT_EQ(g_renderCache.scissor.bottom, 250);

    MAT4F viewportMatrix;
    BuildViewportMatrix(&viewportMatrix, 200.0f, 150.0f, 200.0f, 200.0f);
    MAT4F product;
    MultiplyMatrices(&product, &viewportMatrix, &g_transformState.drawAreaViewportInverse);
    MAT4F identity;
    LoadIdentityMatrix(&identity);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], identity.m[r][c], 1e-5f);
    }
    // The projection sent last is projection x camera screen x the kept inverse.
    MAT4F expected;
    MultiplyMatrices(&expected, &g_drawState.projection, &g_cameraState.screenMatrix);
    MultiplyMatrices(&expected, &expected, &g_transformState.drawAreaViewportInverse);
    // The loop keeps overwriting sent, so it ends on the last projection SetTransform, which is
    // the one now in force on the device.
    const plat::DeviceCall* sent = nullptr;
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op == plat::DeviceOp::SetTransform && call.args[0] == plat::D3DTS_PROJECTION) sent = &call;
    }
    ASSERT_NE(sent, nullptr);
    // The call's payload must be exactly one matrix before it is copied out.
    ASSERT_EQ(sent->data.size(), sizeof(MAT4F));
    MAT4F actual;
    std::memcpy(actual.m, sent->data.data(), sizeof(actual.m));
    for (int r = 0; r < 4; ++r) {
        // The tolerance is looser than the identity check because the expected value is a product
        // of three matrices.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f);
    }
}

// Since renderTargets[0] names no graph, SetClipArea fails. It has already stored the request
// (clipRight is 3), but the area keeps the full-screen right edge of 640 from start-up.
TEST_F(ClipAreaTest, AnInvalidDrawScreenGraphIsRefusedAfterTheRequestIsKept) {
    g_drawState.renderTargets[0] = 0x04000123;  // a graph handle that does not exist
    EXPECT_EQ(SetClipArea(1, 2, 3, 4), -1);
    EXPECT_EQ(g_screenState.clipRight, 3);
    EXPECT_EQ(g_drawState.drawArea.right, 640);
}

}  // namespace
}  // namespace vorna
