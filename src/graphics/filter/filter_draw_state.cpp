/*
 * Keeps the draw state around a filter run. The save records each value before setting the
 * filter's own, and the restore puts them back from that record. Render targets, the depth-stencil
 * surface and the viewport are touched only while Direct3D is used and a device exists.
 */
#include "graphics/filter/filter_draw_state.h"

#include <algorithm>

#include "graphics/blend/blend_commit.h"
#include "graphics/camera/camera.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/draw_screen_depth.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/light/light.h"
#include "platform/d3d/d3d_constants.h"
#include "vorna.h"

namespace vorna {

namespace {

bool DeviceDraws() {
    return UsesDirect3D() != 0 && DeviceExists() != 0;
}

void SaveDeviceTargets(FILTERDRAWSTATE* saved) {
    // The cached targets are copied before the device check. Only bound extra targets are unbound,
    // and target 0 stays.
    for (int i = 0; i < kCachedRenderTargets; ++i) saved->renderTargets[i] = g_renderCache.renderTargets[i];
    if (!DeviceDraws()) return;
    for (int i = 1; i < kCachedRenderTargets; ++i) {
        if (saved->renderTargets[i] != nullptr) ApplyRenderTarget(nullptr, i);
    }
    DeviceSetDepthStencilSurface(nullptr);
}

void RestoreDeviceTargets(const FILTERDRAWSTATE& saved) {
    if (!DeviceDraws()) return;
    // The depth-stencil surface comes back before the targets. The viewport is then reset from the
    // draw area, with right and bottom exclusive.
    SelectDepthStencilSurface();
    for (int i = 0; i < kCachedRenderTargets; ++i) ApplyRenderTarget(saved.renderTargets[i], i);
    const INTRECT& area = g_drawState.drawArea;
    ApplyViewportRect(area.left, area.top, area.right, area.bottom);
}

}  // namespace

void SaveFilterDrawState(FILTERDRAWSTATE* saved) {
    DRAWSTATE& state = g_drawState;
    SaveDeviceTargets(saved);
    saved->blendMode = state.blendMode;
    saved->blendParam = state.blendParam;
    saved->samplingMode = state.samplingMode;
    saved->userAlphaFunc = state.userAlphaFunc;
    saved->userAlphaRef = state.userAlphaRef;
    saved->fogEnable = state.fog.enable;
    saved->zBuffer3D = state.z3D.enable;
    // Stored inverted, as the on/off value the restore passes to ChangeLightingUse.
    saved->lighting = g_lightTable.lightingOff == 0 ? 1 : 0;
    ChangeZBufferUse3D(0);
    if (state.noDraw == 0) {
        SetBlendingMode(BLENDING_COPY, 0);
        SetSamplingMode(SAMPLING_BILINEAR);
        state.userAlphaFunc = static_cast<std::int32_t>(plat::D3DCMP_ALWAYS);
        state.userAlphaRef = 0;
    }
    state.fog.enable = 0;
    ChangeLightingUse(0);
}

void RestoreFilterDrawState(const FILTERDRAWSTATE& saved) {
    DRAWSTATE& state = g_drawState;
    RestoreDeviceTargets(saved);
    // Restored roughly in reverse of the save: targets first, 3D depth use last.
    ChangeLightingUse(saved.lighting);
    state.fog.enable = saved.fogEnable;
    state.userAlphaFunc = saved.userAlphaFunc;
    // A saved reference outside 0..255 comes back clamped, for example 300 as 255.
    state.userAlphaRef = std::clamp(saved.userAlphaRef, 0, 255);
    SetSamplingMode(saved.samplingMode);
    SetBlendingMode(saved.blendMode, saved.blendParam);
    ChangeZBufferUse3D(saved.zBuffer3D);
}

}  // namespace vorna
