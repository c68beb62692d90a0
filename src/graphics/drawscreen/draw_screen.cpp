// Selecting where drawing goes: the draw screen (render target 0) with its device target or software
// target image, its draw area and its 2D camera, and the extra render targets 1..15.
#include "graphics/drawscreen/draw_screen.h"

#include "core/lifecycle/inactive_wait.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/camera/camera.h"
#include "graphics/device/device_state.h"
#include "graphics/device/draw_screen_depth.h"
#include "graphics/device/graph_multisample_resolve.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/soft_target.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_record.h"
#include "graphics/mask/mask.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/present/present.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transform/camera_setters.h"
#include "graphics/transform/transform.h"
#include "vorna.h"

namespace vorna {

namespace {

// tan(30 degrees): half the 60-degree field of view.
constexpr float kHalfFovTangent = 0.57735026f;
// The full 60-degree field of view in radians, which is twice the angle behind the tangent above.
constexpr float kFieldOfView = 1.0471976f;
constexpr float kNearFactor = 0.1f;
constexpr float kFarBeyondEye = 20000.0f;

// These four screen values are the only ones that are not treated as graph handles.
bool IsScreenValue(int value) {
    return value == DRAWSCREEN_BACK || value == DRAWSCREEN_FRONT || value == DRAWSCREEN_BACK_ALIAS ||
           value == DRAWSCREEN_FRONT_ALIAS;
}

// Only a graph on a hardware source with at least one tile can be a device target.
bool IsHardwareGraph(const GRAPHRECORD* entry) {
    return entry != nullptr && IsHardwareSource(entry->source) != 0 && entry->source->tileCount > 0;
}

// The texture tile a render-target graph draws into.
GRAPHSOURCETILE* TargetTile(const GRAPHRECORD* entry) {
    if (!IsHardwareGraph(entry)) return nullptr;
    // The record's own first tile reference wins, and the source's first tile is the fallback.
    return entry->tileCount > 0 && entry->tiles[0].sourceTile != nullptr ? entry->tiles[0].sourceTile
                                                                         : &entry->source->tiles[0];
}

plat::Direct3DSurface9* TargetSurface(const GRAPHRECORD* entry) {
    const GRAPHSOURCETILE* tile = TargetTile(entry);
    if (tile == nullptr) return nullptr;
    // Drawing goes into the multisample surface when one exists, and ResolveIfMultiSampled later
    // brings it into the texture.
    return tile->multiSampleSurface != nullptr ? tile->multiSampleSurface : tile->surface;
}

// What drew into a multisampled graph becomes visible in its texture.
void ResolveIfMultiSampled(const GRAPHRECORD* entry) {
    GRAPHSOURCETILE* tile = TargetTile(entry);
    if (tile != nullptr && tile->multiSampleSurface != nullptr) ResolveMultiSampleTile(tile);
}

plat::Direct3DSurface9* ScreenSurface() {
    // Once the sub back buffer exists, it takes the place of the back buffer.
    return g_deviceState.subBackBuffer != nullptr ? g_deviceState.subBackBuffer : g_deviceState.backBuffer;
}

// Batched vertices must reach the old target before it changes, so this runs ahead of every target
// switch.
void CloseDeviceWork() {
    FlushVertexBatch(0);
    CloseDeviceScene();
    DropPendingTexture();
}

// The software renderer cannot draw onto an image that carries alpha.
bool SoftwareCanDrawOn(const GRAPHRECORD* entry) {
    return IsMemImgValid(&entry->view) != 0 && entry->view.base->hasAlpha == 0;
}

void SelectSoftTarget(GRAPHRECORD* entry) {
    // An active mask sends drawing to the mask's draw screen, whatever screen was asked for.
    if (g_maskState.active != 0) {
        SetSoftDrawTarget(&g_maskState.drawScreen);
    } else if (entry != nullptr) {
        SetSoftDrawTarget(&entry->view);
    } else {
        SetSoftDrawTarget(&g_softScreens.screen);
    }
}

void SelectDeviceTarget(const GRAPHRECORD* previous, const GRAPHRECORD* entry) {
    CloseDeviceWork();
    // The previous target is resolved only after its last batched draws were flushed.
    ResolveIfMultiSampled(previous);
    plat::Direct3DSurface9* surface = nullptr;
    if (g_maskState.active != 0 && g_maskState.screenSurface != nullptr) {
        surface = g_maskState.screenSurface;
    } else if (entry != nullptr) {
        surface = TargetSurface(entry);
    } else {
        surface = ScreenSurface();
    }
    ApplyRenderTarget(surface, 0);
    SelectDepthStencilSurface();
}

// A camera under which a point at z = 0 lands on its own pixel of a w x h draw screen. The inverse viewport
// that 3D drawing is sent through stays the draw area's, which may be narrower than the screen when the
// size did not change: the device viewport is that area.
void SetScreenCamera(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float centerX = w / 2;
    const float centerY = h / 2;
    ChangeProjectionAspect(1.0f);
    MAT4F matrix;
    LoadIdentityMatrix(&matrix);
    SetWorldMatrix(matrix);
    BuildViewportMatrix(&matrix, centerX, centerY, w, h);
    SetViewportMatrix(matrix);
    ChangeCameraScreenCenter(centerX, centerY);
    // At this distance a 60-degree view spans exactly height pixels at z = 0: for 480 rows, 240 /
    // 0.57735 ≈ 415.7. height / 2 is an integer division, so 481 rows also give 240.
    const float eyeDistance = static_cast<float>(height / 2) / kHalfFovTangent;
    const VEC3F eye{centerX, centerY, -eyeDistance};
    // The target lies one unit further along +z, so the camera looks into the screen.
    const VEC3F target{centerX, centerY, -eyeDistance + 1.0f};
    const VEC3F up{0.0f, 1.0f, 0.0f};
    BuildLookAtMatrix(&matrix, &eye, &target, &up);
    SetViewMatrix(matrix);
    ChangePerspectiveFov(kFieldOfView);
    // Near and far scale with the eye distance: for 480 rows they are about 41.6 and 20415.7.
    ChangeProjectionNearFar(eyeDistance * kNearFactor, eyeDistance + kFarBeyondEye);
}

void ApplyDrawArea(int width, int height, bool sizeChanged) {
    // A new size resets the clip to the whole screen, while an unchanged size keeps the current
    // draw area.
    if (sizeChanged) {
        SetClipArea(0, 0, width, height);
    } else {
        const INTRECT area = g_drawState.drawArea;
        SetClipArea(area.left, area.top, area.right, area.bottom);
    }
}

int SelectAcceptedDrawScreen(int screen) {
    GRAPHRECORD* entry = IsScreenValue(screen) ? nullptr : GetGraphEntry(screen, 1);
    // Refused before anything changes.
    if (g_screenState.hardware == 0 && entry != nullptr && !SoftwareCanDrawOn(entry)) return -1;
    // Read before renderTargets[0] is overwritten, so the old target can still be resolved.
    const GRAPHRECORD* previous = GetGraphEntry(g_drawState.renderTargets[0], 0);
    const int previousWidth = g_drawState.drawScreenWidth;
    const int previousHeight = g_drawState.drawScreenHeight;
    // Screen values draw at the device size, and a graph replaces it with its own size.
    int width = g_screenState.deviceWidth;
    int height = g_screenState.deviceHeight;
    if (entry != nullptr) QueryGraphSize(screen, &width, &height);
    g_drawState.renderTargets[0] = screen;
    g_drawState.drawScreenWidth = width;
    g_drawState.drawScreenHeight = height;
    if (g_screenState.hardware == 0) {
        SelectSoftTarget(entry);
    } else if (DeviceExists() != 0) {
        SelectDeviceTarget(previous, entry);
    }
    // Only DRAWSCREEN_FRONT itself starts the timer; DRAWSCREEN_FRONT_ALIAS passes 0.
    StartFrontScreenTimer(screen == DRAWSCREEN_FRONT ? 1 : 0);
    // The comparison is with the previous draw screen: going from a 640 x 480 graph to a 640 x 480
    // back screen keeps the draw area.
    ApplyDrawArea(width, height, width != previousWidth || height != previousHeight);
    SetScreenCamera(width, height);
    return 0;
}

}  // namespace

int SelectDrawScreen(int screen) {
    if (g_screenState.initialised == 0) return -1;
    WaitIfWindowInactive();
    const GRAPHRECORD* loaded = GetGraphEntry(screen, 0);
    // A loaded graph created without the render-target request is refused before the mask setting
    // is touched.
    if (loaded != nullptr && loaded->source != nullptr && loaded->source->request.renderTarget == 0)
        return -1;
    // The mask screen is turned off while the target changes and then set back to its earlier
    // setting.
    const int maskSetting = IsMaskScreenInUse();
    EnableMaskScreen(0);
    if (!IsScreenValue(screen) && GetGraphEntry(screen, 1) == nullptr) return -1;
    if (SelectAcceptedDrawScreen(screen) != 0) return -1;
    EnableMaskScreen(maskSetting);
    return 0;
}

int SelectRenderTargetGraph(int index, int graph) {
    // Software mode has target 0 only.
    const int targetCount = g_screenState.hardware != 0 ? g_deviceState.renderTargetCount : 1;
    // index must stay below both the device's target count and kMaxRenderTargets.
    if (index < 0 || index >= targetCount || index >= kMaxRenderTargets) return -1;
    if (index == 0) return SelectDrawScreen(graph);
    // Targets above 0 need the hardware path, programmable shaders and an existing device.
    if (g_screenState.hardware == 0 || g_renderCache.programmableShaders == 0 || DeviceExists() == 0)
        return -1;
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    // The record alone does not prove the device has the target: a rebuilt device starts without it.
    if (g_drawState.renderTargets[index] == graph && g_renderCache.force == 0 &&
        (entry == nullptr || g_renderCache.renderTargets[index] == TargetSurface(entry))) {
        return 0;
    }
    // Batched draws go to the old target first, and only then is it resolved.
    CloseDeviceWork();
    ResolveIfMultiSampled(GetGraphEntry(g_drawState.renderTargets[index], 0));
    if (entry != nullptr) {
        // A loaded graph that is not a render target is refused; the old target was already
        // flushed and resolved, and the slot keeps its record.
        if (entry->source == nullptr || entry->source->request.renderTarget == 0) return -1;
        g_drawState.renderTargets[index] = graph;
        ApplyRenderTarget(TargetSurface(entry), index);
        return 0;
    }
    // Any value that is not a loaded graph detaches the slot and records -1.
    g_drawState.renderTargets[index] = -1;
    ApplyRenderTarget(nullptr, index);
    return 0;
}

}  // namespace vorna
