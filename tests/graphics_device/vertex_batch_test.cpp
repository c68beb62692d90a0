// The vertex batch on the recording fake: quads collect until the buffer is full, a texture change draws
// what was collected first, and a flush draws the rest once.
#include "core/lifecycle/run_state.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using namespace plat;

// Two 32x32 textures are made and the first is prepared as a transparent alpha draw. The recording
// is then cleared, so tests see only the batch's own calls.
class VertexBatchTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
        for (Direct3DTexture9*& texture : textures_) {
            ASSERT_EQ(DeviceCreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                      D3D_OK);
        }
        TEXFORMATREQUEST format{};
        format.alphaChannel = 1;
        ASSERT_EQ(PrepareDeviceDraw(&format, textures_[0], DRAWFLAG_TRANSPARENT), 0);
        ClearRecordedDeviceCalls();
    }
    void TearDown() override {
        for (Direct3DTexture9* texture : textures_) texture->Release();
        FakeDeviceFixture::TearDown();
    }

    // A 32-pixel quad with corners in the order top-left, top-right, bottom-left, bottom-right.
    // Its u runs 0,1,0,1 and its v runs 0,0,1,1.
    static BATCHQUAD Quad(float x, float y) {
        return BATCHQUAD{{x, x + 32, x, x + 32}, {y, y, y + 32, y + 32}, {0, 1, 0, 1}, {0, 0, 1, 1}, {}, {}};
    }

    // Returns the primitive count of the draw-th DrawPrimitiveUP call, or 0 when there were fewer
    // draws.
    static std::uint32_t DrawnPrimitives(int draw) {
        int seen = 0;
        for (const DeviceCall& call : RecordedDeviceCalls()) {
            if (call.op == DeviceOp::DrawPrimitiveUP && seen++ == draw) return call.args[1];
        }
        return 0;
    }

    Direct3DTexture9* textures_[2] = {};
};

// 389 quads of 6 vertices each make 2334 vertices, which still fit. The 390th quad draws those as
// 2334 / 3 = 778 triangles first, then starts a new batch of 6 vertices.
TEST_F(VertexBatchTest, TheQuadThatOverflowsDrawsTheBatchFirst) {
    for (int i = 0; i < 389; ++i)
        AppendBatchQuad(textures_[0], nullptr, 0, 0, Quad(static_cast<float>(i), 0));
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_EQ(g_vertexBatch.count, 2334);
    AppendBatchQuad(textures_[0], nullptr, 0, 0, Quad(0, 40));
    ASSERT_EQ(CountDraws(), 1);
    EXPECT_EQ(DrawnPrimitives(0), 778u);
    EXPECT_EQ(g_vertexBatch.count, 6);
    ASSERT_EQ(FlushVertexBatch(0), 0);
    ASSERT_EQ(CountDraws(), 2);
    EXPECT_EQ(DrawnPrimitives(1), 2u);
    const DeviceCall& last = RecordedDeviceCalls().back();
    ASSERT_EQ(last.data.size(), 6 * sizeof(VERTEX2DTEX));
    const auto* vertices = reinterpret_cast<const VERTEX2DTEX*>(last.data.data());
    EXPECT_EQ(vertices[1].x, 32.0f);  // top-right
    // This quad was placed at y 40, so its bottom edge is at 40 + 32 = 72.
    EXPECT_EQ(vertices[3].y, 72.0f);  // bottom-right
    EXPECT_EQ(vertices[5].u, 1.0f);   // top-right again
    EXPECT_EQ(vertices[0].rhw, 1.0f);
    // A flush with an empty batch draws nothing.
    EXPECT_EQ(FlushVertexBatch(0), 0);
    EXPECT_EQ(CountDraws(), 2);
}

TEST_F(VertexBatchTest, ANewTextureDrawsTheQuadsOfTheOldOneAndSendsOnlyTheTexture) {
    AppendBatchQuad(textures_[0], nullptr, 0, 0, Quad(0, 0));
    AppendBatchQuad(textures_[0], nullptr, 0, 0, Quad(40, 0));
    // Changing the texture draws the two quads already collected (4 triangles) before SetTexture
    // is sent, and sends no render state.
    AppendBatchQuad(textures_[1], nullptr, 0, 0, Quad(80, 0));
    ASSERT_EQ(CountDraws(), 1);
    EXPECT_EQ(DrawnPrimitives(0), 4u);
    EXPECT_LT(FirstIndexOf(DeviceOp::DrawPrimitiveUP), FirstIndexOf(DeviceOp::SetTexture));
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetRenderState), 0);
    EXPECT_EQ(g_vertexBatch.count, 6);
}

TEST_F(VertexBatchTest, NothingIsDrawnWhileTheEngineQuits) {
    AppendBatchQuad(textures_[0], nullptr, 0, 0, Quad(0, 0));
    // While the engine is quitting, a flush succeeds but discards the batch without drawing it.
    // quitting is cleared before the checks so a failing check cannot leave it set.
    g_runState.quitting = 1;
    EXPECT_EQ(FlushVertexBatch(0), 0);
    g_runState.quitting = 0;
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_EQ(g_vertexBatch.count, 0);
}

}  // namespace
}  // namespace vorna
