// The flip and the repaint, the sub back buffer a full-screen repaint draws from, and the settings the
// present reads (vertical sync, the 320 x 240 emulation).
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/window/main_window.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/mask/mask.h"
#include "graphics/present/present.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

namespace {

// Set while the flip draws the on-screen log, so that a flip from inside that drawing returns at once.
int g_drawingScreenLog = 0;

// Text printed to the on-screen log is drawn over the frame with the whole screen as area, no blending
// and white brightness; the caller's settings are put back after it.
void DrawScreenLogOverFrame() {
    const ENGINEHOOKS& hooks = g_engineHooks;
    if (hooks.isScreenLogUsed == nullptr || hooks.drawScreenLog == nullptr || hooks.isScreenLogUsed() == 0)
        return;
    const INTRECT area = g_drawState.drawArea;
    const int mode = g_drawState.blendMode;
    const int param = g_drawState.blendParam;
    const std::uint32_t bright = DrawBrightColor();
    SetClipArea(0, 0, g_screenState.logicalWidth, g_screenState.logicalHeight);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    SetDrawBrightColor(kBrightOff);
    g_drawingScreenLog = 1;
    hooks.drawScreenLog();
    g_drawingScreenLog = 0;
    SetClipArea(area.left, area.top, area.right, area.bottom);
    SetBlendingMode(mode, param);
    SetDrawBrightColor(bright);
}

}  // namespace

int FlipScreen() {
    return FlipScreenRect(nullptr);
}

int FlipScreenRect(const plat::Rect* rect) {
    if (g_drawingScreenLog != 0) return 0;
    g_drawState.flipInProgress = 1;
    if (g_runState.initialised == 0 || IsQuitting() != 0) {
        g_drawState.flipInProgress = 0;
        return -1;
    }
    DrawScreenLogOverFrame();
    HonourMaskClosePending();
    PresentScreen(rect);
    g_drawState.flipInProgress = 0;
    return 0;
}

int RepaintScreen() {
    if (IsWindowedMode() == 0 && g_screenState.hardware != 0) SwitchToSubBackBuffer();
    return FlipScreenRect(nullptr);
}

int SwitchToSubBackBuffer() {
    if (g_deviceState.subBackBuffer != nullptr) return 0;
    if (DeviceExists() == 0) return -1;
    FlushVertexBatch(0);
    CloseDeviceScene();
    if (AllocateSubBackBuffer() != 0 || g_deviceState.subBackBuffer == nullptr) return -1;
    DeviceStretchRect(g_deviceState.backBuffer, nullptr, g_deviceState.subBackBuffer, nullptr,
                      plat::D3DTEXF_NONE);
    const std::int32_t force = g_renderCache.force;
    g_renderCache.force = 1;
    ApplyRenderTarget(g_deviceState.subBackBuffer, 0);
    g_renderCache.force = force;
    return 0;
}

int SetVSyncWait(int flag) {
    g_drawState.noVSyncWait = flag == 0 ? 1 : 0;
    return 0;
}

int IsVSyncWaitOn() {
    return g_drawState.noVSyncWait == 0 ? 1 : 0;
}

int SetSmallScreenEmulation(int flag) {
    g_drawState.smallScreenEmulation = flag;
    return 0;
}

}  // namespace vorna
