// The blend commit on the recording fake: blend factors per mode with and without reverse subtraction,
// alpha test or blending for transparent graphs, cross-fades and wipes, texture-only changes, and the
// stage programs.
#include "graphics/blend/blend_commit.h"
#include "graphics/blend/stage_presets.h"
#include "graphics/device/device_calls.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using namespace plat;

class BlendCommitTest : public test::FakeDeviceFixture {
  protected:
    // The base SetUp zeroes g_drawState, so the depth comparison has to be set after it or it
    // would be wiped again.
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        g_drawState.z2D.comparison = D3DCMP_LESSEQUAL;
    }

    // Each test calls this before its first draw. It creates three 16x16 A8R8G8B8 managed textures
    // on the started device, then clears the recording. Without the clear, the texture creations
    // would be counted by the tests that count calls.
    void Start() {
        ASSERT_EQ(StartDevice(), 0);
        for (Direct3DTexture9*& texture : textures_) {
            ASSERT_EQ(DeviceCreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                      D3D_OK);
        }
        ClearRecordedDeviceCalls();
    }

    // The textures are released before the base TearDown, which releases the device and then
    // expects no live Direct3D objects. Textures still alive at that check would fail it. A test
    // that never called Start leaves the slots null, hence the check.
    void TearDown() override {
        for (Direct3DTexture9* texture : textures_) {
            if (texture != nullptr) texture->Release();
        }
        FakeDeviceFixture::TearDown();
    }

    // A graph draw as the back ends prepare it.
    void PrepareGraph(const TEXFORMATREQUEST& format, int texture, int flags) {
        // The texture argument indexes textures_, so it must be 0, 1 or 2.
        ASSERT_EQ(PrepareDeviceDraw(&format, textures_[texture], flags), 0);
    }

    // Always a hardware 32-bit request. The two flags pick between a plain graph, one with its own
    // alpha channel, and one asking for an alpha test.
    static TEXFORMATREQUEST Format(std::uint8_t alpha, std::uint8_t alphaTest) {
        TEXFORMATREQUEST format{};
        format.hardware = 1;
        format.alphaChannel = alpha;
        format.alphaTest = alphaTest;
        format.colorBits = 32;
        return format;
    }

    // Slots 0 and 1 serve as graph textures; slot 2 is handed over as the pending blend texture in
    // the cross-fade and wipe tests.
    Direct3DTexture9* textures_[3] = {};
};

// The expected outcome of one blend mode. A source or destination of -1 means the cache must keep
// the factor it had before the draw. op and blending are the cache's blendOp and alphaBlendEnable
// afterwards.
struct ModeCase {
    int mode;
    bool reverseSubtract;
    std::int64_t source;
    std::int64_t destination;
    std::int64_t op;
    std::int64_t blending;
};

class BlendModeTest : public BlendCommitTest, public ::testing::WithParamInterface<ModeCase> {};

// The draw state is copied into `before` just before the draw, so a -1 factor can be compared with
// what the cache already held. The SRCBLEND render state is checked only when a factor is
// expected, because LastRenderState reports -1 when nothing was sent.
TEST_P(BlendModeTest, ModeSetsItsFactorsAndOperation) {
    const ModeCase& c = GetParam();
    // The capability has to be removed before Start, because StartDevice hands config_ to the fake
    // only at that point. Without reverse subtraction, BLENDING_SUBTRACT falls back to
    // INVDESTCOLOR, ZERO and ADD, as the fifth table row shows.
    if (!c.reverseSubtract) config_.profile.primitiveMiscCaps &= ~D3DPMISCCAPS_BLENDOP;
    Start();
    g_drawState.blendMode = c.mode;
    g_drawState.blendParam = 128;
    const RENDERSTATECACHE before = g_renderCache;
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.sourceBlend, c.source == -1 ? before.sourceBlend : c.source);
    EXPECT_EQ(g_renderCache.destinationBlend, c.destination == -1 ? before.destinationBlend : c.destination);
    EXPECT_EQ(g_renderCache.blendOp, c.op);
    EXPECT_EQ(g_renderCache.alphaBlendEnable, c.blending);
    if (c.source != -1) {
        EXPECT_EQ(LastRenderState(D3DRS_SRCBLEND), c.source);
    }
}

// -1: the table leaves the factor as the device has it.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    ::testing::Values(
        ModeCase{BLENDING_OPAQUE, true, -1, -1, D3DBLENDOP_ADD, 0},
        ModeCase{BLENDING_ALPHA, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_ADD, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_SUBTRACT, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 1},
        ModeCase{BLENDING_SUBTRACT, false, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_MULTIPLY, true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_ADDSTEP, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 1},
        ModeCase{6, true, -1, -1, D3DBLENDOP_ADD, 0}, ModeCase{7, true, -1, -1, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_KEEP_DEST, true, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_INVERT_DEST, true, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_ALPHA_NEGATIVE, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_MULTIPLY_FADE, true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_ALPHA_BRIGHT4, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_ADDBRIGHT4, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_COPY, true, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 1},
        ModeCase{BLENDING_PREMUL_ALPHA, true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1}));

// The cases show when a transparent graph gets the alpha test. In opaque mode at sampling 0 or 1
// it is tested only with DRAWFLAG_EXACT, and in keep-dest mode it is tested as well. Alpha mode
// blends instead. Blending is switched off only for a tested opaque draw, so keep-dest keeps
// alphaBlendEnable at 1 while it is also tested.
TEST_F(BlendCommitTest, TransparentColourGraphIsAlphaTestedOnlyWhenDrawnTexelExactInPlainModes) {
    struct Case {
        int mode;
        int sampling;
        int flags;
        bool tested;
    };
    const Case cases[] = {
        {BLENDING_OPAQUE, 0, DRAWFLAG_TRANSPARENT | DRAWFLAG_EXACT, true},
        {BLENDING_OPAQUE, 1, DRAWFLAG_TRANSPARENT | DRAWFLAG_EXACT, true},
        {BLENDING_OPAQUE, 1, DRAWFLAG_TRANSPARENT, false},
        {BLENDING_ALPHA, 0, DRAWFLAG_TRANSPARENT | DRAWFLAG_EXACT, false},
        {BLENDING_KEEP_DEST, 0, DRAWFLAG_TRANSPARENT | DRAWFLAG_EXACT, true},
    };
    Start();
    for (const Case& c : cases) {
        g_drawState.blendMode = c.mode;
        g_drawState.samplingMode = c.sampling;
        // Format(0, 1) asks for an alpha test on a texture without its own alpha channel; every
        // case reuses texture 0 without clearing the cache in between.
        PrepareGraph(Format(0, 1), 0, c.flags);
        EXPECT_EQ(g_renderCache.alphaTestEnable, c.tested ? 1 : 0) << c.mode << " " << c.sampling;
        EXPECT_EQ(g_renderCache.alphaBlendEnable, c.tested && c.mode == BLENDING_OPAQUE ? 0 : 1) << c.mode;
        if (c.tested) {
            EXPECT_EQ(g_renderCache.alphaRef, 16);
            EXPECT_EQ(g_renderCache.alphaFunc, static_cast<int>(D3DCMP_GREATER));
        } else {
            EXPECT_EQ(g_renderCache.sourceBlend, static_cast<int>(D3DBLEND_SRCALPHA));
        }
    }
    // A graph with its own alpha channel is blended in every case.
    g_drawState.blendMode = BLENDING_OPAQUE;
    g_drawState.samplingMode = 0;
    // Same opaque mode, sampling and flags as the first case, but with an alpha channel: blending
    // replaces the test.
    PrepareGraph(Format(1, 0), 0, DRAWFLAG_TRANSPARENT | DRAWFLAG_EXACT);
    EXPECT_EQ(g_renderCache.alphaTestEnable, 0);
    EXPECT_EQ(g_renderCache.alphaBlendEnable, 1);
}

// Two draws differ only in their texture. The second must send just one SetTexture and no render
// or stage states. Before the switch it must flush the vertices already batched, so the single
// draw comes before the SetTexture. The last recorded call binds textures_[1].
TEST_F(BlendCommitTest, DrawsThatDifferOnlyInTextureSendOnlyTheTexture) {
    Start();
    PrepareGraph(Format(0, 0), 0, 0);
    // Clearing here leaves only the second draw's calls in the recording.
    ClearRecordedDeviceCalls();
    // Six batched vertices give the texture switch something to flush; an empty batch would
    // produce no DrawPrimitiveUP.
    FillBatch();
    PrepareGraph(Format(0, 0), 1, 0);
    const std::vector<DeviceCall>& calls = RecordedDeviceCalls();
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetTexture), 1);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetRenderState), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetTextureStageState), 0);
    ASSERT_EQ(CountDraws(), 1);
    EXPECT_LT(FirstIndexOf(DeviceOp::DrawPrimitiveUP), FirstIndexOf(DeviceOp::SetTexture));
    EXPECT_EQ(calls.back().object, textures_[1]);
}

// The two-stage program leaves stage 2 disabled in the cache. Switching to the one-stage alpha
// program must then send DISABLE for both ops of stage 1; otherwise the old stage 1 would keep
// running.
TEST_F(BlendCommitTest, AShorterProgramEndsWithItsNextStageDisabled) {
    Start();
    g_drawState.blendMode = BLENDING_MULTIPLY_FADE;  // two stages: fade towards the texture factor
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(LastStageState(1, D3DTSS_COLOROP), static_cast<std::int64_t>(D3DTOP_BLENDCURRENTALPHA));
    EXPECT_EQ(g_renderCache.stages[2].colorOp, static_cast<std::int32_t>(D3DTOP_DISABLE));
    ClearRecordedDeviceCalls();
    g_drawState.blendMode = BLENDING_ALPHA;
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(LastStageState(1, D3DTSS_COLOROP), static_cast<std::int64_t>(D3DTOP_DISABLE));
    EXPECT_EQ(LastStageState(1, D3DTSS_ALPHAOP), static_cast<std::int64_t>(D3DTOP_DISABLE));
}

TEST_F(BlendCommitTest, CrossFadePutsTheRatioInTheFactorAndTheGraphInStageOne) {
    Start();
    // With a pending blend texture, the first parameter of SetPendingBlendGraphParams selects the
    // cross-fade at 0 and the wipe at 1, as this test and the next two use them. The second
    // parameter is the ratio.
    ASSERT_EQ(SetPendingBlendTexture(textures_[2], 16, 16), 0);
    ASSERT_EQ(SetPendingBlendGraphParams(0, 100, 0), 0);
    PrepareGraph(Format(0, 0), 0, 0);
    // A ratio of 100 is sent as 100 << 24 = 0x64000000: the ratio goes in the factor's alpha byte,
    // and its colour bytes are zero.
    EXPECT_EQ(LastRenderState(D3DRS_TEXTUREFACTOR), static_cast<std::int64_t>(100u << 24));
    // The blend texture goes to stage 0 and the graph's own texture to stage 1. The cross-fade
    // also switches the vertex batch to kind 2, where the plain draws use kind 0.
    EXPECT_EQ(g_renderCache.stages[0].texture, textures_[2]);
    EXPECT_EQ(g_renderCache.stages[1].texture, textures_[0]);
    EXPECT_EQ(LastStageState(1, D3DTSS_COLOROP), static_cast<std::int64_t>(D3DTOP_BLENDFACTORALPHA));
    EXPECT_EQ(g_vertexBatch.kind, 2);
}

// At ratio 255 the commit sets skipDraw. A flush of a filled batch then draws nothing and still
// empties the batch. At ratio 0 the draw goes ahead with a GREATEREQUAL test against 0, which
// every alpha value passes.
TEST_F(BlendCommitTest, WipeAtItsEndDrawsNothingAndAtItsStartEveryPixel) {
    Start();
    ASSERT_EQ(SetPendingBlendTexture(textures_[2], 16, 16), 0);
    ASSERT_EQ(SetPendingBlendGraphParams(1, 255, 0), 0);
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.skipDraw, 1);
    FillBatch();
    ASSERT_EQ(FlushVertexBatch(0), 0);
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_EQ(g_vertexBatch.count, 0);
    ASSERT_EQ(SetPendingBlendGraphParams(1, 0, 0), 0);
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.skipDraw, 0);
    EXPECT_EQ(g_renderCache.alphaTestEnable, 1);
    EXPECT_EQ(g_renderCache.alphaFunc, static_cast<int>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(g_renderCache.alphaRef, 0);
}

// With a range of 200 the wipe ramps alpha through the stages rather than testing it. The factor
// expected is 0x01FFFFFF: alpha byte 1 and all colour bytes 0xFF.
TEST_F(BlendCommitTest, WipeWithARangeRampsAlphaThroughTheStages) {
    Start();
    ASSERT_EQ(SetPendingBlendTexture(textures_[2], 16, 16), 0);
    ASSERT_EQ(SetPendingBlendGraphParams(1, 128, 200), 0);
    PrepareGraph(Format(0, 0), 0, 0);
    // Range above 128: slope 1, c = 128 * 512 / 255 = 257, J = 255 < 256: subtract 255 - 255 * 255 / 256.
    EXPECT_EQ(g_renderCache.alphaTestEnable, 0);
    EXPECT_EQ(g_renderCache.alphaBlendEnable, 1);
    EXPECT_EQ(LastStageState(0, D3DTSS_ALPHAOP), static_cast<std::int64_t>(D3DTOP_SUBTRACT));
    EXPECT_EQ(LastStageState(1, D3DTSS_ALPHAOP), static_cast<std::int64_t>(D3DTOP_MODULATE));
    EXPECT_EQ(g_renderCache.textureFactor, (1u << 24) | 0xFFFFFFu);
}

TEST_F(BlendCommitTest, UntexturedDrawsTakeTheirColourFromTheVertex) {
    Start();
    g_drawState.blendMode = BLENDING_MULTIPLY_FADE;
    // The pending texture is dropped and the draw passes null for both format and texture. Stage 0
    // must then blend from the diffuse alpha with an opaque white factor, and no texture may stay
    // bound from Start's draws.
    ASSERT_EQ(DropPendingTexture(), 0);
    ASSERT_EQ(PrepareDeviceDraw(nullptr, nullptr, DRAWFLAG_VERTEX_COLOR), 0);
    EXPECT_EQ(LastStageState(0, D3DTSS_COLOROP), static_cast<std::int64_t>(D3DTOP_BLENDDIFFUSEALPHA));
    EXPECT_EQ(g_renderCache.textureFactor, 0xFFFFFFFFu);
    EXPECT_EQ(g_vertexBatch.kind, 0);
    EXPECT_EQ(g_renderCache.stages[0].texture, nullptr);
}

// The fixture sets userAlphaFunc to -1, which leaves the engine's own test in charge. A real
// comparison plus reference replaces it even for a graph that asked for no alpha test.
TEST_F(BlendCommitTest, UserAlphaTestReplacesTheEnginesOwn) {
    Start();
    g_drawState.userAlphaFunc = D3DCMP_LESS;
    g_drawState.userAlphaRef = 77;
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.alphaTestEnable, 1);
    EXPECT_EQ(g_renderCache.alphaFunc, static_cast<int>(D3DCMP_LESS));
    EXPECT_EQ(g_renderCache.alphaRef, 77);
}

// The override is applied the moment it is set: the MAX blend op and textures_[1] reach the device
// before any draw. Draws keep it until it is removed with nullptr. The test sets blendChanged so
// the next draw commits the blend state again, bringing back ADD and the graph's texture.
TEST_F(BlendCommitTest, ExplicitSetUpReplacesTheCommitUntilRemoved) {
    Start();
    STAGESETUP setup{};
    setup.alphaBlendEnable = 1;
    setup.sourceBlend = D3DBLEND_ONE;
    setup.destinationBlend = D3DBLEND_ONE;
    setup.blendOp = D3DBLENDOP_MAX;
    setup.textureFactor = 0x12345678;
    setup.stageCount = 1;
    setup.stages[0] = SETUPSTAGE{
        -1, textures_[1], 0, 0, D3DTA_TEXTURE, -1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, -1, D3DTOP_SELECTARG1};
    ASSERT_EQ(SetStageSetupOverride(&setup, -1), 0);
    EXPECT_EQ(LastRenderState(D3DRS_BLENDOP), static_cast<std::int64_t>(D3DBLENDOP_MAX));
    EXPECT_EQ(g_renderCache.stages[0].texture, textures_[1]);
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.blendOp, static_cast<int>(D3DBLENDOP_MAX));
    ASSERT_EQ(SetStageSetupOverride(nullptr, -1), 0);
    g_renderCache.blendChanged = 1;
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_renderCache.blendOp, static_cast<int>(D3DBLENDOP_ADD));
    EXPECT_EQ(g_renderCache.stages[0].texture, textures_[0]);
}

TEST_F(BlendCommitTest, APendingTextureTransformReachesTheTransformedStagesOnce) {
    Start();
    MAT4F matrix{};
    // An identity matrix whose row 3, column 0 holds 0.25, which in Direct3D's row-vector layout
    // shifts u by a quarter.
    for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
    matrix.m[3][0] = 0.25f;
    // The pending transform reaches all four stages once: four SetTransform calls, the COUNT3 flag
    // on each stage, and the matrix copied into the cache. It clears the pending flag, so a second
    // draw sends no transform. Marking it pending again with enable 0 turns the flags to DISABLE
    // and clears textureTransformOn.
    g_drawState.textureTransform = PENDINGTEXTURETRANSFORM{1, 1, matrix};
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(g_drawState.textureTransform.pending, 0);
    EXPECT_EQ(plat::CountRecordedCalls(DeviceOp::SetTransform), 4);
    for (std::uint32_t stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(LastStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS),
                  static_cast<std::int64_t>(D3DTTFF_COUNT3));
        EXPECT_EQ(g_renderCache.textureTransformOn[stage], 1);
        EXPECT_FLOAT_EQ(g_renderCache.textureTransform[stage].m[3][0], 0.25f);
    }
    ClearRecordedDeviceCalls();
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(plat::CountRecordedCalls(DeviceOp::SetTransform), 0);
    g_drawState.textureTransform.pending = 1;
    g_drawState.textureTransform.enable = 0;
    PrepareGraph(Format(0, 0), 0, 0);
    EXPECT_EQ(LastStageState(3, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<std::int64_t>(D3DTTFF_DISABLE));
    EXPECT_EQ(g_renderCache.textureTransformOn[0], 0);
}

TEST(StagePresetTest, RowsFollowTheirFormulaAndEndWithDisable) {
    // The formula checked here gives (1 + 8 + 36 + 2) * 3 + 2 = 143 for the arguments 1, 2, 3, 1,
    // 2.
    EXPECT_EQ(StageRowIndex(1, 2, 3, 1, 2), (1 + 8 + 36 + 2) * 3 + 2);
    // Every row leaves room past its last stage (count < kPresetStages), and the entry at index
    // count disables both colour and alpha. A one-stage program therefore ends the chain on the
    // device. kStageRows itself is out of range and yields nullptr.
    for (int row = 0; row < kStageRows; ++row) {
        const STAGEROW* stages = GetStageRow(row);
        ASSERT_NE(stages, nullptr);
        ASSERT_LT(stages->count, kPresetStages);
        EXPECT_EQ(stages->stages[stages->count].colorOp, static_cast<std::int32_t>(D3DTOP_DISABLE)) << row;
        EXPECT_EQ(stages->stages[stages->count].alphaOp, static_cast<std::int32_t>(D3DTOP_DISABLE)) << row;
    }
    EXPECT_EQ(GetStageRow(kStageRows), nullptr);
    // The wipe row without vertex colours and alpha multiplies the blend texture by the factor.
    EXPECT_EQ(GetStageRow(StageRowIndex(0, 2, 0, 0, 0))->stages[0].alphaOp,
              static_cast<std::int32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(GetStageRow(StageRowIndex(1, 2, 0, 0, 0))->stages[0].alphaOp,
              static_cast<std::int32_t>(D3DTOP_ADD));
    // Row lengths vary from 5 stages down to none. A row with count 0 has only its terminating
    // DISABLE entry.
    EXPECT_EQ(GetStageRow(StageRowIndex(0, 1, 3, 0, 0))->count, 5);
    EXPECT_EQ(GetStageRow(StageRowIndex(0, 1, 1, 0, 0))->count, 0);
    // This row's first stage reads the texture complemented, combining D3DTA_TEXTURE with
    // D3DTA_COMPLEMENT.
    const STAGEPRESET& inverted = GetStageRow(StageRowIndex(0, 0, 2, 0, 1))->stages[0];
    EXPECT_EQ(inverted.colorArg1, static_cast<std::int32_t>(D3DTA_TEXTURE | D3DTA_COMPLEMENT));
}

}  // namespace
}  // namespace vorna
