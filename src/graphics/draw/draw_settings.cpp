// The draw state's 2D setters and its reset at every start of the graphics system.
#include "graphics/draw/draw_settings.h"

#include <algorithm>
#include <cstring>

#include "core/lifecycle/inactive_wait.h"
#include "core/log/log.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/camera/camera.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/fog_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_record.h"
#include "graphics/light/light.h"
#include "graphics/mask/mask.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transform/camera_setters.h"
#include "softrender/memimg/soft_draw_state.h"
#include "vorna.h"

namespace vorna {

// ResetMaterial fills the material and sets changed.
DRAWMATERIAL g_drawMaterial;

namespace {

constexpr int kChannelMax = 255;
constexpr std::uint32_t kColorMask = 0xFFFFFF;
constexpr std::uint32_t kOpaqueAlpha = 255;
constexpr int kClampAddress = 3;
constexpr float kDefault2DDepth = 0.2f;
constexpr int kLessEqual = 4;
constexpr int kSolidFill = 3;
constexpr int kLinearFog = 3;
constexpr float kFogStart = 0.0f;
constexpr float kFogEnd = 1500.0f;
constexpr int kBlendGraphCrossFade = 0;
constexpr int kBlendGraphWipe = 1;
constexpr float kDefaultNear = 10.0f;
constexpr float kDefaultFar = 10000.0f;
constexpr float kDefaultFieldOfView = 1.0471976f;  // 60 degrees

int ClampChannel(int value) {
    return std::clamp(value, 0, kChannelMax);
}

// Only the Direct3D path keeps a packed vertex colour; the software renderer gets its colour
// through the SetMemImg calls.
void RepackVertexColor() {
    if (UsesDirect3D() != 0) g_vertexBatch.packedColor = PackDrawVertexColor();
}

// The colour is 0xRRGGBB: 0x10FF80 stores red 0x10, green 0xFF and blue 0x80.
void StoreBrightColor(std::uint32_t color) {
    g_drawState.brightRed = static_cast<std::uint8_t>(color >> 16);
    g_drawState.brightGreen = static_cast<std::uint8_t>(color >> 8);
    g_drawState.brightBlue = static_cast<std::uint8_t>(color);
    SetMemImgBrightColor(color);
    RepackVertexColor();
}

// Steps 1 and 2 of the reset: the record is cleared but for what outlives a graphics restart.
void ClearDrawStateKeepingSettings() {
    // state refers to g_drawState itself, so the three kept fields are copied into locals before
    // the memset wipes them.
    const DRAWSTATE& state = g_drawState;
    const GRAPHRESTOREHANDLER restoreHandler = state.restoreHandler;
    const std::int32_t noVSyncWait = state.noVSyncWait;
    const std::int32_t smallScreenEmulation = state.smallScreenEmulation;
    std::memset(&g_drawState, 0, sizeof(g_drawState));
    g_drawState.restoreHandler = restoreHandler;
    g_drawState.noVSyncWait = noVSyncWait;
    g_drawState.smallScreenEmulation = smallScreenEmulation;
    // -1 is the "no blend graph" value that CurrentBlendGraph and BeginGraphDraw test.
    g_drawState.blendGraph = -1;
}

void ResetTwoDDefaults() {
    DRAWSTATE& state = g_drawState;
    for (int s = 0; s < kSamplerCount; ++s) {
        for (std::int32_t* mode : {&state.addressU[s], &state.addressV[s], &state.addressW[s]}) {
            // Straight after the memset every mode is zero, so all of them become clamp.
            if (*mode == 0) *mode = kClampAddress;
        }
    }
    state.depth2D = kDefault2DDepth;
    for (ZSETTINGS* z : {&state.z2D, &state.z3D}) {
        z->enable = 0;
        z->write = 0;
        z->comparison = kLessEqual;
    }
    // The lights are marked changed along with the cleared state.
    g_lightTable.lightsChanged = 1;
    state.samplingMode = SAMPLING_NEAREST;
    state.maxAnisotropy = 1;
    state.fillMode = kSolidFill;
    state.blendMode = BLENDING_OPAQUE;
    state.userAlphaFunc = -1;
    LoadIdentityMatrix(&state.world);
    LoadIdentityMatrix(&state.view);
    LoadIdentityMatrix(&state.projection);
    ResetCameraSettings();
    SetMemImgBlend(state.blendMode, state.blendParam);
    RepackVertexColor();
}

// renderTargets[0] is set to the back screen before the front screen is selected. The clip area
// then spans the whole selected screen, which also sets drawAreaEmpty.
void SelectFrontScreenAsDrawScreen() {
    g_drawState.renderTargets[0] = DRAWSCREEN_BACK;
    SelectDrawScreen(DRAWSCREEN_FRONT);
    int width = 0;
    int height = 0;
    QueryGraphSize(GetCurrentDrawScreen(), &width, &height);
    SetClipArea(0, 0, width, height);
}

void ResetMaterial() {
    plat::D3DMATERIAL9& material = g_drawMaterial.material;
    material.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    material.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Specular = {0.8f, 0.8f, 0.8f, 0.0f};
    material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    // Power 20 goes with the 0.8 grey specular colour.
    material.Power = 20.0f;
    g_drawMaterial.changed = 1;
}

// The draw-screen selection places the camera on the screen; only the projection settings go back to
// their defaults here.
void ResetThreeDDefaults() {
    CreateDefaultLight();
    ChangeProjectionNearFar(kDefaultNear, kDefaultFar);
    ChangePerspectiveFov(kDefaultFieldOfView);
    ChangeProjectionAspect(1.0f);
    ResetMaterial();
}

// A hardware graph counts only when its first tile has a source tile with a texture; a graph with
// no tiles does not.
bool HasDeviceTexture(const GRAPHRECORD* graph) {
    return graph != nullptr && IsHardwareSource(graph->source) != 0 && graph->tileCount > 0 &&
           graph->tiles[0].sourceTile != nullptr && graph->tiles[0].sourceTile->texture != nullptr;
}

// The device side of a blend graph: its first texture and values pending for the next commit, or none.
int ApplyDeviceBlendGraph(const GRAPHRECORD* graph, int kind, int value1, int value2) {
    if (DeviceExists() == 0) return -1;
    if (HasDeviceTexture(graph)) {
        const GRAPHSOURCETILE* tile = graph->tiles[0].sourceTile;
        SetPendingBlendTexture(tile->texture, tile->textureWidth, tile->textureHeight);
        SetPendingBlendGraphParams(kind, value1, value2);
        return 0;
    }
    // Without a device texture the blend graph is turned off and the pending texture dropped, yet
    // the call still returns 0.
    g_drawState.blendGraph = -1;
    DropPendingBlendTexture();
    return 0;
}

// The software renderer reads one ramp for every kind, so each selection builds the ramp of its own kind
// and values.
void BuildSoftBlendGraphRamp(int kind, int value1, int value2) {
    // Any kind other than wipe builds the cross-fade ramp; the caller has already limited kind to
    // these two.
    if (kind == kBlendGraphWipe) {
        BuildBlendGraphRamp(value1, value2);
    } else {
        BuildCrossFadeRamp(value1);
    }
}

}  // namespace

int UsesDirect3D() {
    return g_screenState.hardware != 0 ? 1 : 0;
}

std::uint32_t PackDrawVertexColor() {
    // With blend mode BLENDING_ALPHA and parameter 128, a bright colour of 0xFFFFFF packs to
    // 0x80FFFFFF. An opaque mode always uses alpha 255.
    const std::uint32_t alpha = g_drawState.blendMode != BLENDING_OPAQUE
                                    ? static_cast<std::uint32_t>(g_drawState.blendParam)
                                    : kOpaqueAlpha;
    return alpha << 24 | DrawBrightColor();
}

// The state is cleared first, so every setter below runs against zeroed values. The 3D defaults
// come after the draw-screen selection, which places the camera.
int ResetDrawSettings() {
    ClearDrawStateKeepingSettings();
    ResetTwoDDefaults();
    // After the memset the bright channels are 0, so the comparison with 255 fails and the colour
    // reaches the software renderer and the vertex colour.
    SetDrawBrightRgb(kChannelMax, kChannelMax, kChannelMax);
    ChangeFogMode(kLinearFog);
    ChangeFogColor(kChannelMax, kChannelMax, kChannelMax);
    ChangeFogRange(kFogStart, kFogEnd);
    ResetMaskSettings();
    SelectFrontScreenAsDrawScreen();
    ResetThreeDDefaults();
    return 0;
}

int SetBlendingMode(int mode, int param) {
    if (g_drawState.noDraw != 0) return 0;
    if (mode < BLENDING_OPAQUE || mode > BLENDING_PREMUL_ALPHA) {
        // An out-of-range mode returns WriteLogFormat's result and changes nothing.
        return WriteLogFormat("描画ブレンドモードの値 %d が不正です in SetBlendingMode", mode);
    }
    // The parameter is compared as given, so a clamped value asked for again runs the setter again.
    if (g_drawState.blendMode == mode && g_drawState.blendParam == param) return 0;
    // The wait runs only when the setting really changes.
    WaitIfWindowInactive();
    g_drawState.blendMode = mode;
    g_drawState.blendParam = ClampChannel(param);
    SetMemImgBlend(g_drawState.blendMode, g_drawState.blendParam);
    RepackVertexColor();
    return 0;
}

int SetDrawBrightRgb(int red, int green, int blue) {
    // The comparison uses the values as given: red 300 is stored as 255, so asking for 300 again
    // stores it again.
    if (g_drawState.brightRed == red && g_drawState.brightGreen == green && g_drawState.brightBlue == blue) {
        return 0;
    }
    StoreBrightColor(static_cast<std::uint32_t>(ClampChannel(red)) << 16 |
                     static_cast<std::uint32_t>(ClampChannel(green)) << 8 |
                     static_cast<std::uint32_t>(ClampChannel(blue)));
    return 0;
}

void SetDrawBrightColor(std::uint32_t color) {
    // The top byte is dropped first, so 0x80FF0000 compares and stores as 0xFF0000.
    color &= kColorMask;
    if (DrawBrightColor() == color) return;
    StoreBrightColor(color);
}

int SetSamplingMode(int mode) {
    if (g_drawState.samplingMode == mode) return 0;
    g_drawState.samplingMode = mode;
    if (UsesDirect3D() != 0) ApplySamplerFilter(mode);
    return 0;
}

int GetSamplingMode() {
    return g_drawState.samplingMode;
}

int SelectBlendGraph(int graph, int kind, int value1, int value2) {
    return ApplyBlendGraphSettings(graph, kind, value1, value2);
}

int SetWipeBlendGraph(int graph, int position, int range) {
    return SelectBlendGraph(graph, kBlendGraphWipe, position, range);
}

int ApplyBlendGraphSettings(int graph, int kind, int value1, int value2) {
    if (g_drawState.noDraw != 0) return 0;
    const GRAPHRECORD* record = nullptr;
    // Graph -1 is accepted without checks. kind is validated only for a real graph.
    if (graph != -1) {
        record = GetGraphEntry(graph, 0);
        if (record == nullptr)
            return WriteLogText("ブレンドグラフのハンドルが無効です in SelectBlendGraph\n");
        if (kind != kBlendGraphCrossFade && kind != kBlendGraphWipe) {
            return WriteLogFormat("ブレンドグラフの種類 %d が不正です in SelectBlendGraph", kind);
        }
    }
    // The handle is stored before the wait and before the device step. A missing device still
    // leaves it selected and returns -1.
    g_drawState.blendGraph = graph;
    WaitIfWindowInactive();
    if (record != nullptr) {
        // Values are clamped to 0..255. A cross-fade uses only value1, as the blend ratio.
        value1 = ClampChannel(value1);
        g_drawState.blendGraphKind = kind;
        if (kind == kBlendGraphWipe) {
            value2 = ClampChannel(value2);
            g_drawState.wipePosition = value1;
            g_drawState.wipeRange = value2;
        } else {
            g_drawState.blendRatio = value1;
        }
    }
    if (UsesDirect3D() == 0) {
        // The software path builds a ramp only for a real graph; turning the blend graph off
        // builds nothing.
        if (record != nullptr) BuildSoftBlendGraphRamp(kind, value1, value2);
        return 0;
    }
    // A null record has no device texture, so it falls into the turn-off branch of
    // ApplyDeviceBlendGraph.
    return ApplyDeviceBlendGraph(record, kind, value1, value2);
}

int GetCurrentDrawScreen() {
    // The draw screen is the first render target slot.
    return g_drawState.renderTargets[0];
}

int IsGraphHandleValid(int graph) {
    // 1 when the handle names a graph entry, else 0.
    return GetGraphEntry(graph, 0) != nullptr ? 1 : 0;
}

}  // namespace vorna
