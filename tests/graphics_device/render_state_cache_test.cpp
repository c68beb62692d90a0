// The render-state cache on the recording fake: each changed value goes to the device once, after the
// pending batch was drawn; unchanged values cost nothing; a forced re-send sends without drawing.
#include "graphics/blend/blend_commit.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using namespace plat;
using test::CountInLog;
using test::ReadTestLog;

// Clears the recording after the start, so the default states the start sends do not count in any
// test.
class RenderStateCacheTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
        ClearRecordedDeviceCalls();
    }
};

// One cached setter under test. value is the argument given to it, and sent is what the device
// must receive, which can differ: z enable 2 sends 0, and cull 1 sends D3DCULL_CCW. Each value
// must differ from what the start leaves in the cache, or nothing would be sent.
struct SetterCase {
    const char* name;
    int (*apply)(int value);
    D3DRENDERSTATETYPE state;
    int value;
    std::uint32_t sent;
};

class CachedSetterTest : public RenderStateCacheTest, public ::testing::WithParamInterface<SetterCase> {};

// The second identical apply must cost nothing. The pending batch from FillBatch must be drawn
// exactly once, and before the state is sent.
TEST_P(CachedSetterTest, AChangeDrawsTheBatchFirstAndIsSentOnce) {
    const SetterCase& c = GetParam();
    FillBatch();
    ASSERT_EQ(c.apply(c.value), 0);
    ASSERT_EQ(c.apply(c.value), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, static_cast<std::uint32_t>(c.state)), 1)
        << c.name;
    EXPECT_EQ(LastRenderState(c.state), c.sent) << c.name;
    EXPECT_EQ(CountDraws(), 1) << c.name;
    EXPECT_LT(FirstIndexOf(DeviceOp::DrawPrimitiveUP), FirstIndexOf(DeviceOp::SetRenderState)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, CachedSetterTest,
    ::testing::Values(SetterCase{"z write", ApplyZWrite, D3DRS_ZWRITEENABLE, 1, 1},
                      SetterCase{"z enable", ApplyZEnable, D3DRS_ZENABLE, 1, 1},
                      SetterCase{"z enable 2 is off", ApplyZEnable, D3DRS_ZENABLE, 2, 0},
                      SetterCase{"z function", ApplyZFunc, D3DRS_ZFUNC, D3DCMP_LESS, D3DCMP_LESS},
                      SetterCase{"cull counter-clockwise", ApplyCullMode, D3DRS_CULLMODE, 1, D3DCULL_CCW},
                      SetterCase{"cull clockwise", ApplyCullMode, D3DRS_CULLMODE, 2, D3DCULL_CW},
                      SetterCase{"specular", ApplySpecularEnable, D3DRS_SPECULARENABLE, 1, 1},
                      SetterCase{"diffuse source", ApplyDiffuseMaterialSource, D3DRS_DIFFUSEMATERIALSOURCE, 1,
                                 D3DMCS_COLOR1},
                      SetterCase{"specular source", ApplySpecularMaterialSource, D3DRS_SPECULARMATERIALSOURCE,
                                 1, D3DMCS_COLOR2},
                      SetterCase{"fog", ApplyFogEnable, D3DRS_FOGENABLE, 1, 1},
                      SetterCase{"fog mode", ApplyFogMode, D3DRS_FOGVERTEXMODE, 3, 3}),
    [](const ::testing::TestParamInfo<SetterCase>& info) {
        // gtest parameter names allow only letters, digits and underscores, so "cull
        // counter-clockwise" becomes "cull_counter_clockwise". Every name must also stay unique.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ' || c == '-') c = '_';
        }
        return name;
    });

// Setting force re-sends the value already cached, and it is cleared again right away so the
// global cache does not carry it into later tests. A forced send leaves the batch's 6 vertices
// pending.
TEST_F(RenderStateCacheTest, ForcedSendsGoOutWithoutDrawingTheBatch) {
    FillBatch();
    g_renderCache.force = 1;
    ApplyZWrite(g_renderCache.zWrite);
    g_renderCache.force = 0;
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, D3DRS_ZWRITEENABLE), 1);
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_EQ(g_vertexBatch.count, 6);
}

TEST_F(RenderStateCacheTest, LightingChangesWithoutDrawingTheBatch) {
    FillBatch();
    // Asking for the opposite of the cached value guarantees a real change. Even so, lighting does
    // not draw the pending batch.
    ApplyLightingRenderState(g_renderCache.lighting == 0 ? 1 : 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, D3DRS_LIGHTING), 1);
    EXPECT_EQ(CountDraws(), 0);
}

// A refused mode sends nothing at all. Mode 2 sets MINFILTER on four samplers, and the loop below
// keeps the value of the last of those calls.
TEST_F(RenderStateCacheTest, SamplerFiltersByModeAndRefusedModes) {
    EXPECT_EQ(ApplySamplerFilter(3), -1);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetSamplerState), 0);
    ASSERT_EQ(ApplySamplerFilter(2), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetSamplerState, D3DSAMP_MINFILTER), 4);
    std::uint32_t minification = 0;
    for (const DeviceCall& call : RecordedDeviceCalls()) {
        if (call.op == DeviceOp::SetSamplerState && call.args[1] == D3DSAMP_MINFILTER)
            minification = call.args[2];
    }
    EXPECT_EQ(minification, D3DTEXF_ANISOTROPIC);
    ClearRecordedDeviceCalls();
    ASSERT_EQ(ApplySamplerFilter(2), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetSamplerState), 0);
}

// Sampler index 8 is refused, and -1 means all eight samplers. ApplySamplerAddressMode on one
// sampler sets its W address once.
TEST_F(RenderStateCacheTest, AddressModesOfOneOrAllSamplers) {
    EXPECT_EQ(ApplySamplerAddressU(D3DTADDRESS_WRAP, 8), -1);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetSamplerState), 0);
    ASSERT_EQ(ApplySamplerAddressU(D3DTADDRESS_WRAP, -1), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetSamplerState, D3DSAMP_ADDRESSU), 8);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(g_renderCache.addressU[s], static_cast<int>(D3DTADDRESS_WRAP));
    ASSERT_EQ(ApplySamplerAddressMode(D3DTADDRESS_MIRROR, 2), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetSamplerState, D3DSAMP_ADDRESSW), 1);
}

TEST_F(RenderStateCacheTest, AnisotropyIsSentOnlyToSamplersThatDiffer) {
    ASSERT_EQ(ApplyMaxAnisotropy(0), 0);  // values below 1 become 1, which the samplers have
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetSamplerState), 0);
    // Going from 1 to 4 differs on every sampler, so each of the four gets one call.
    ASSERT_EQ(ApplyMaxAnisotropy(4), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetSamplerState, D3DSAMP_MAXANISOTROPY), 4);
}

// Right 10 minus left 10 gives a width of 0, which is refused and logged with the device's error
// code. The later rect gives a height of 220 - 20 = 200.
TEST_F(RenderStateCacheTest, RefusedViewportIsLoggedAndTheOldOneStays) {
    const D3DVIEWPORT9 before = g_renderCache.viewport;
    EXPECT_EQ(ApplyViewportRect(10, 10, 10, 100), -1);
    EXPECT_EQ(CountInLog(ReadTestLog(), "ビューポートのセットに失敗しました ErrorCode 8876086c"), 1);
    EXPECT_EQ(g_renderCache.viewport.Width, before.Width);
    ASSERT_EQ(ApplyViewportRect(10, 20, 110, 220), 0);
    EXPECT_EQ(g_renderCache.viewport.Height, 200u);
}

TEST_F(RenderStateCacheTest, FogRangeSendsOnlyTheEndThatChanged) {
    // The fog start of 0 is already cached, so only the end is sent.
    ASSERT_EQ(ApplyFogRange(0.0f, 1500.0f), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, D3DRS_FOGSTART), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, D3DRS_FOGEND), 1);
}

// Counts accumulate because the recording is never cleared here. The call for stage -1 adds four
// flag sends to the one already made for stage 1, giving 5.
TEST_F(RenderStateCacheTest, TextureTransformTouchesOnlyStagesThatUseOne) {
    MAT4F identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    ASSERT_EQ(ApplyTextureTransform(0, nullptr, 1), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetTextureStageState), 0);
    ASSERT_EQ(ApplyTextureTransform(1, &identity, 1), 0);
    EXPECT_EQ(LastStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<std::int64_t>(D3DTTFF_COUNT3));
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetTransform), 1);
    ASSERT_EQ(ApplyTextureTransform(0, nullptr, -1), 0);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetTextureStageState, D3DTSS_TEXTURETRANSFORMFLAGS), 5);
}

// A material equal to the cached one is not sent; changing only Power is enough to send it.
// highestEnabledLight follows enabling and disabling slot 2, falling back to -1.
TEST_F(RenderStateCacheTest, MaterialAndLightsAreKept) {
    D3DMATERIAL9 material = g_renderCache.material;
    ASSERT_EQ(ApplyMaterial(&material), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetMaterial), 0);
    material.Power = 20.0f;
    ASSERT_EQ(ApplyMaterial(&material), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetMaterial), 1);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    ASSERT_EQ(ApplyLightSlot(2, &light, 1), 0);
    EXPECT_EQ(g_renderCache.highestEnabledLight, 2);
    ASSERT_EQ(ApplyLightSlot(2, &light, 0), 0);
    EXPECT_EQ(g_renderCache.highestEnabledLight, -1);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::LightEnable), 2);
}

TEST_F(RenderStateCacheTest, FirstDrawAfterStartSendsTheSamplingModeAskedFor) {
    // The start leaves the cache without a valid mode, so even mode 0 goes to the device at the first
    // draw preparation (the start's own).
    g_drawState.samplingMode = 0;
    ASSERT_EQ(ApplySamplerFilter(0), 0);
    ClearRecordedDeviceCalls();
    // Re-running the default state setup sends mode 0's MIPFILTER NONE once to each of four
    // samplers, because the cache holds no valid mode.
    ASSERT_EQ(InitDefaultDeviceState(), 0);
    int pointFilters = 0;
    for (const DeviceCall& call : RecordedDeviceCalls()) {
        if (call.op == DeviceOp::SetSamplerState && call.args[1] == D3DSAMP_MIPFILTER &&
            call.args[2] == D3DTEXF_NONE) {
            ++pointFilters;
        }
    }
    EXPECT_EQ(pointFilters, 4);
    EXPECT_EQ(g_renderCache.samplingMode, 0);
}

// The pending setter only records the blend mode and raises blendChanged; it sends no render
// state. The pending batch is still drawn once. Out-of-range modes 16 and -1 are refused and keep
// BLENDING_ADD.
TEST_F(RenderStateCacheTest, PendingSettersRecordWithoutSending) {
    FillBatch();
    ASSERT_EQ(SetPendingBlendMode(BLENDING_ADD, 0, 0), 0);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::SetRenderState), 0);
    EXPECT_EQ(CountDraws(), 1);
    EXPECT_EQ(g_renderCache.blendChanged, 1);
    EXPECT_EQ(SetPendingBlendMode(16, 0, 0), -1);
    EXPECT_EQ(SetPendingBlendMode(-1, 0, 0), -1);
    EXPECT_EQ(g_renderCache.blendMode, BLENDING_ADD);
}

// With no device, most setters return -1. ApplyCullMode and ApplyTextureTransform still return 0.
TEST_F(RenderStateCacheTest, SettersWithoutADevice) {
    ReleaseDevice();
    EXPECT_EQ(ApplyZWrite(1), -1);
    EXPECT_EQ(ApplyCullMode(1), 0);
    EXPECT_EQ(ApplySamplerFilter(1), -1);
    EXPECT_EQ(ApplyViewportRect(0, 0, 1, 1), -1);
    EXPECT_EQ(SetPendingTexture(nullptr), -1);
    EXPECT_EQ(FlushVertexBatch(0), -1);
    EXPECT_EQ(ApplyTextureTransform(0, nullptr, 0), 0);
}

}  // namespace
}  // namespace vorna
