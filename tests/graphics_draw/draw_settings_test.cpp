// The draw settings: their reset at graphics start-up (what is reset and what is kept), the blend mode
// with its clamped parameter, the draw-bright colour, sampling, blend graphs, fog and the user-shader
// texture slots.
#include "draw_test_support.h"

#include "graphics/blend/blend_commit.h"
#include "graphics/camera/camera.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/fog_settings.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/mask/mask.h"
#include "vorna.h"

namespace vorna {
namespace {

// The reset test compares only this function's address; its return value does not matter there.
int KeptRestoreHandler() {
    return 0;
}

class DrawSettingsTest : public test::DrawTest {
  protected:
    // Every test starts a fresh fake-device session, so the reset defaults are in force when each
    // test begins.
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::FakeDevice)); }
};

TEST_F(DrawSettingsTest, ResetPutsEveryValueOfTheTableAndKeepsTheLastingOnes) {
    // Disturb everything the reset covers, and set the values it must keep.
    g_drawState.restoreHandler = KeptRestoreHandler;
    g_drawState.noVSyncWait = 1;
    g_drawState.smallScreenEmulation = 1;
    SetBlendingMode(BLENDING_ADD, 100);
    SetDrawBrightRgb(10, 20, 30);
    SetSamplingMode(1);
    SetClipArea(5, 5, 50, 50);
    ChangeFogColor(1, 2, 3);
    g_drawState.addressU[2] = 0;
    g_drawState.addressV[5] = 1;
    g_drawState.z2D = ZSETTINGS{1, 1, 7, 3};
    g_drawState.depth2D = 0.9f;
    g_drawState.fillMode = 2;
    g_drawState.maxAnisotropy = 8;
    g_drawState.userAlphaFunc = 5;
    g_drawState.blendGraph = 12345;
    g_drawState.noDraw = 1;
    g_drawMaterial = DRAWMATERIAL{};
    g_lightTable.lightsChanged = 0;
    g_maskState.useSetting = 0;

    ASSERT_EQ(ResetDrawSettings(), 0);

    const DRAWSTATE& s = g_drawState;
    // These three lasting values come through the reset unchanged.
    EXPECT_EQ(s.restoreHandler, &KeptRestoreHandler);
    EXPECT_EQ(s.noVSyncWait, 1);
    EXPECT_EQ(s.smallScreenEmulation, 1);
    EXPECT_EQ(s.noDraw, 0);
    EXPECT_EQ(s.blendMode, BLENDING_OPAQUE);
    EXPECT_EQ(s.blendParam, 0);
    EXPECT_EQ(s.blendGraph, -1);
    EXPECT_EQ(DrawBrightColor(), 0xFFFFFFu);
    // For a white bright colour, the software renderer's copy carries the kBrightOff bits.
    EXPECT_EQ(g_softDrawState.brightColor & kBrightOff, kBrightOff);
    EXPECT_EQ(g_softDrawState.blendMode, BLENDING_OPAQUE);
    // Full alpha over white: the default opaque mode with the white bright colour.
    EXPECT_EQ(g_vertexBatch.packedColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.samplingMode, 0);
    EXPECT_EQ(s.maxAnisotropy, 1);
    EXPECT_EQ(s.fillMode, 3);
    EXPECT_EQ(s.userAlphaFunc, -1);
    EXPECT_FLOAT_EQ(s.depth2D, 0.2f);
    for (const ZSETTINGS& z : {s.z2D, s.z3D}) {
        EXPECT_EQ(z.enable, 0);
        EXPECT_EQ(z.write, 0);
        EXPECT_EQ(z.comparison, 4);
    }
    for (int sampler = 0; sampler < kSamplerCount; ++sampler) {
        EXPECT_EQ(s.addressU[sampler], 3);
        EXPECT_EQ(s.addressV[sampler], 3);
        EXPECT_EQ(s.addressW[sampler], 3);
    }
    EXPECT_EQ(s.fog.mode, 3);
    EXPECT_EQ(s.fog.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(s.fog.start, 0.0f);
    EXPECT_FLOAT_EQ(s.fog.end, 1500.0f);
    // Only the first render target is set, to the front screen; every other slot is cleared to 0.
    EXPECT_EQ(s.renderTargets[0], DRAWSCREEN_FRONT);
    for (int target = 1; target < kMaxRenderTargets; ++target) EXPECT_EQ(s.renderTargets[target], 0);
    EXPECT_EQ(s.drawArea.left, 0);
    EXPECT_EQ(s.drawArea.top, 0);
    EXPECT_EQ(s.drawArea.right, 640);
    EXPECT_EQ(s.drawArea.bottom, 480);
    EXPECT_EQ(s.drawAreaEmpty, 0);
    EXPECT_EQ(g_maskState.useSetting, 1);
    EXPECT_EQ(g_maskState.active, 0);
    EXPECT_NE(CheckLightHandle(g_lightTable.defaultLight), nullptr);
    EXPECT_EQ(g_cameraState.projectionMode, PROJECTION_PERSPECTIVE);
    EXPECT_FLOAT_EQ(g_cameraState.nearZ, 10.0f);
    EXPECT_FLOAT_EQ(g_cameraState.farZ, 10000.0f);
    // 1.0471976 radians is π / 3, a 60-degree field of view.
    EXPECT_FLOAT_EQ(g_cameraState.fieldOfView, 1.0471976f);
    EXPECT_FLOAT_EQ(g_cameraState.aspectFactor, 1.0f);
    const plat::D3DMATERIAL9& m = g_drawMaterial.material;
    // The material is marked changed so the next lit draw sends it.
    EXPECT_EQ(g_drawMaterial.changed, 1);
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0.8f);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m.Ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(m.Specular.g, 0.8f);
    EXPECT_FLOAT_EQ(m.Specular.a, 0.0f);
    EXPECT_FLOAT_EQ(m.Emissive.b, 0.0f);
    EXPECT_FLOAT_EQ(m.Power, 20.0f);
}

// The default light handle from start-up survives the reset, which marks the lights as changed
// rather than making a new one.
TEST_F(DrawSettingsTest, ResetKeepsTheDefaultLightItMadeBefore) {
    const int light = g_lightTable.defaultLight;
    ASSERT_NE(CheckLightHandle(light), nullptr);
    ASSERT_EQ(ResetDrawSettings(), 0);
    EXPECT_EQ(g_lightTable.defaultLight, light);
    EXPECT_EQ(g_lightTable.lightsChanged, 1);
}

// The parameter is clamped to 0..255 before it is stored, so 300 and 256 both give 255 and -5
// gives 0. The stored value also becomes the top byte of the batch's packed colour.
TEST_F(DrawSettingsTest, BlendParameterIsClampedButComparedAsGiven) {
    struct Case {
        int mode;
        int param;
        int storedParam;
    };
    const Case cases[] = {{BLENDING_ALPHA, 300, 255},
                          {BLENDING_ALPHA, -5, 0},
                          {BLENDING_ADD, 128, 128},
                          {BLENDING_PREMUL_ALPHA, 256, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        ASSERT_EQ(SetBlendingMode(c.mode, c.param), 0);
        EXPECT_EQ(g_drawState.blendMode, c.mode);
        EXPECT_EQ(g_drawState.blendParam, c.storedParam);
        EXPECT_EQ(g_softDrawState.blendParam, c.storedParam);
        EXPECT_EQ(g_vertexBatch.packedColor >> 24, static_cast<std::uint32_t>(c.storedParam));
    }
    // The software renderer's copy shows whether the setter ran: a call equal to what is stored does
    // nothing, one equal only after clamping runs again.
    ASSERT_EQ(SetBlendingMode(BLENDING_ALPHA, 300), 0);
    // 77 is a value no setter writes, so whether it survives shows whether the next call ran.
    g_softDrawState.blendParam = 77;
    ASSERT_EQ(SetBlendingMode(BLENDING_ALPHA, 255), 0);
    EXPECT_EQ(g_softDrawState.blendParam, 77);
    ASSERT_EQ(SetBlendingMode(BLENDING_ALPHA, 300), 0);
    EXPECT_EQ(g_softDrawState.blendParam, 255);
}

TEST_F(DrawSettingsTest, OpaqueModePacksFullAlphaAndModesOutsideTheTableAreRefused) {
    // In opaque mode the packed alpha is 0xFF whatever the parameter, even though 40 is still
    // stored.
    ASSERT_EQ(SetBlendingMode(BLENDING_OPAQUE, 40), 0);
    EXPECT_EQ(g_vertexBatch.packedColor, 0xFFFFFFFFu);
    // A refused mode changes nothing: mode and parameter stay as the opaque call above left them.
    for (int mode : {-1, 16, 1000}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(SetBlendingMode(mode, 10), -1);
        EXPECT_EQ(g_drawState.blendMode, BLENDING_OPAQUE);
        EXPECT_EQ(g_drawState.blendParam, 40);
    }
}

TEST_F(DrawSettingsTest, BrightColourIsClampedPerChannelAndPacked) {
    // Each channel is clamped on its own, so 300 becomes 0xFF, -4 becomes 0x00 and 128 becomes
    // 0x80, packing to 0xFF0080.
    ASSERT_EQ(SetDrawBrightRgb(300, -4, 128), 0);
    EXPECT_EQ(g_drawState.brightRed, 255);
    EXPECT_EQ(g_drawState.brightGreen, 0);
    EXPECT_EQ(g_drawState.brightBlue, 128);
    EXPECT_EQ(DrawBrightColor(), 0xFF0080u);
    EXPECT_EQ(g_softDrawState.brightColor, 0xFF0080u);
    EXPECT_EQ(g_vertexBatch.packedColor & test::kRgb, 0xFF0080u);
    SetDrawBrightColor(0xAB123456);  // the top byte is dropped
    EXPECT_EQ(DrawBrightColor(), 0x123456u);
    EXPECT_EQ(g_softDrawState.brightColor, 0x123456u);
}

TEST_F(DrawSettingsTest, SamplingModeIsStoredAndSentToTheSamplers) {
    ASSERT_EQ(SetSamplingMode(1), 0);
    EXPECT_EQ(GetSamplingMode(), 1);
    EXPECT_EQ(g_renderCache.samplingMode, 1);
    ASSERT_EQ(SetSamplingMode(0), 0);
    EXPECT_EQ(g_renderCache.samplingMode, 0);
}

// The graph must exist and the kind must be 0 or 1. A wipe graph clamps position 300 to 255 and
// range -8 to 0, and a selected ratio of 999 becomes 255. Selecting -1 clears both the graph and
// the pending texture.
TEST_F(DrawSettingsTest, BlendGraphsAreCheckedClampedAndMadePending) {
    const int graph = MakeSolidGraph(16, 16, 0x808080);
    ASSERT_NE(graph, -1);
    EXPECT_EQ(SelectBlendGraph(graph + 1, 0, 10, 0), -1);  // no such graph
    EXPECT_EQ(g_drawState.blendGraph, -1);
    EXPECT_EQ(SelectBlendGraph(graph, 2, 10, 0), -1);  // no such kind

    ASSERT_EQ(SetWipeBlendGraph(graph, 300, -8), 0);
    EXPECT_EQ(g_drawState.blendGraph, graph);
    EXPECT_EQ(g_drawState.wipePosition, 255);
    EXPECT_EQ(g_drawState.wipeRange, 0);
    EXPECT_NE(g_renderCache.pendingBlendTexture, nullptr);
    EXPECT_EQ(g_renderCache.blendGraphKind, 1);
    EXPECT_EQ(g_renderCache.wipePosition, 255);

    ASSERT_EQ(SelectBlendGraph(graph, 0, 999, 0), 0);
    EXPECT_EQ(g_renderCache.blendGraphKind, 0);
    EXPECT_EQ(g_renderCache.blendRatio, 255);

    ASSERT_EQ(SelectBlendGraph(-1, 0, 0, 0), 0);
    EXPECT_EQ(g_drawState.blendGraph, -1);
    EXPECT_EQ(g_renderCache.pendingBlendTexture, nullptr);
}

TEST_F(DrawSettingsTest, FogSettersStoreAndSendOnlyChanges) {
    // The packed fog colour carries a full 0xFF alpha over the given red.
    ASSERT_EQ(ChangeFogColor(255, 0, 0), 0);
    EXPECT_EQ(g_drawState.fog.color, 0xFFFF0000u);
    EXPECT_EQ(g_renderCache.fogColor, 0xFFFF0000u);
    plat::ClearRecordedDeviceCalls();
    // These values equal the start-up defaults (mode 3, range 0 to 1500) or the colour just set,
    // so none of the calls sends anything to the device.
    ASSERT_EQ(ChangeFogColor(255, 0, 0), 0);
    ASSERT_EQ(ChangeFogMode(3), 0);
    ASSERT_EQ(ChangeFogRange(0.0f, 1500.0f), 0);
    EXPECT_EQ(plat::RecordedDeviceCalls().size(), 0u);
    ASSERT_EQ(ChangeFogMode(1), 0);
    ASSERT_EQ(ChangeFogRange(5.0f, 50.0f), 0);
    EXPECT_EQ(g_drawState.fog.mode, 1);
    EXPECT_EQ(g_renderCache.fogMode, 1);
    EXPECT_FLOAT_EQ(g_renderCache.fogStart, 5.0f);
    EXPECT_FLOAT_EQ(g_drawState.fog.end, 50.0f);
}

TEST_F(DrawSettingsTest, UserShaderTextureSlotsTakeValidGraphsOnly) {
    const int graph = MakeSolidGraph(4, 4, 0x102030);
    ASSERT_NE(graph, -1);
    // 16 and -1 fall outside the slot range, and graph + 1 names no graph.
    EXPECT_EQ(BindUserShaderTexture(16, graph), -1);
    EXPECT_EQ(BindUserShaderTexture(-1, graph), -1);
    EXPECT_EQ(BindUserShaderTexture(3, graph + 1), -1);
    ASSERT_EQ(BindUserShaderTexture(3, graph), 0);
    EXPECT_EQ(g_userShaderBindings.textures[3], graph);
    // Binding -1 empties the slot, which is stored as 0.
    ASSERT_EQ(BindUserShaderTexture(3, -1), 0);
    EXPECT_EQ(g_userShaderBindings.textures[3], 0);
}

// The first lit prepare sends the lights and the material and clears both changed flags. A second
// lit prepare therefore sends no more SetMaterial calls, and an unlit one turns lighting off.
TEST_F(DrawSettingsTest, LitDrawsBringLightsAndMaterialUpToDateUnlitOnesSwitchLightingOff) {
    ASSERT_EQ(g_drawMaterial.changed, 1);
    g_lightTable.lightsChanged = 1;
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(PrepareDeviceDraw(nullptr, nullptr, DRAWFLAG_LIGHTING), 0);
    EXPECT_EQ(g_lightTable.lightsChanged, 0);
    EXPECT_EQ(g_renderCache.lighting, 1);
    EXPECT_EQ(g_renderCache.lightEnabled[0], 1);  // the default light
    EXPECT_EQ(g_drawMaterial.changed, 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetMaterial), 1);
    EXPECT_EQ(g_renderCache.diffuseSource, 1);
    EXPECT_EQ(g_renderCache.specularSource, 1);
    ASSERT_EQ(PrepareDeviceDraw(nullptr, nullptr, DRAWFLAG_LIGHTING), 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetMaterial), 1);
    ASSERT_EQ(PrepareDeviceDraw(nullptr, nullptr, 0), 0);
    EXPECT_EQ(g_renderCache.lighting, 0);
    // With lighting out of use a lit draw is drawn unlit.
    ASSERT_EQ(ChangeLightingUse(0), 0);
    // With lighting switched off through ChangeLightingUse(0), the lighting flag on the draw is
    // ignored.
    ASSERT_EQ(PrepareDeviceDraw(nullptr, nullptr, DRAWFLAG_LIGHTING), 0);
    EXPECT_EQ(g_renderCache.lighting, 0);
}

TEST_F(DrawSettingsTest, GraphHandleIsValidUntilRemoved) {
    const int graph = MakeSolidGraph(4, 4, 0x102030);
    EXPECT_EQ(IsGraphHandleValid(graph), 1);
    EXPECT_EQ(IsGraphHandleValid(-1), 0);
    // Removing the graph makes its handle invalid.
    RemoveGraphHandle(graph);
    EXPECT_EQ(IsGraphHandleValid(graph), 0);
}

}  // namespace
}  // namespace vorna
