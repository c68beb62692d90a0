// The mask screen: the mask buffer, the software mask drawing screen or the device's mask textures, and
// switching drawing onto it.
#include <cstring>

#include "core/lifecycle/fatal_error.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/draw_screen_depth.h"
#include "graphics/draw/soft_target.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/mask/mask.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "vorna.h"

namespace vorna {

namespace {

// Doubles from 1 until it covers size: 640 gives 1024 and 480 gives 512; any size of 1 or less
// gives 1.
int PowerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size) power *= 2;
    return power;
}

// An existing buffer is kept as it is, whatever size it was made for. Each row holds one byte per
// pixel, with the pitch rounded up to a multiple of 4 (width 641 gives 644), and the buffer starts
// zeroed. On allocation failure it returns what the log write returns.
int MakeMaskBuffer(int width, int height) {
    MASKSTATE& state = g_maskState;
    if (state.buffer != nullptr) return 0;
    state.bufferPitch = (width + 3) / 4 * 4;
    const std::size_t size = static_cast<std::size_t>(state.bufferPitch) * static_cast<std::size_t>(height);
    state.buffer = static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(size, __FILE__, __LINE__));
    if (state.buffer == nullptr) return WriteLogText("マスク用バッファの確保に失敗しました\n");
    return 0;
}

// A zero entry in the device's texture format table ends the program with missingText; otherwise
// the format is returned.
plat::D3DFORMAT RequireFormat(int index, const char* missingText) {
    const plat::D3DFORMAT format = g_deviceState.textureFormats[index];
    if (format == 0) ExitOnFatalError(missingText);
    return format;
}

// Clears the screen-sized part of the mask texture's alpha.
void ClearMaskTexture(int width, int height, plat::D3DFORMAT format) {
    plat::D3DLOCKED_RECT locked{};
    // If the lock fails, nothing is cleared and the texture keeps its contents.
    if (plat::Failed(TextureLockRect(g_maskState.maskTexture, 0, &locked, nullptr, 0))) return;
    const PIXELFORMAT* description = GetPixelFormatForD3DFormat(format);
    // Only the screen's width is cleared on each row, not the power-of-two texture width; without
    // a known description, 4 bytes per pixel are assumed.
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * (description ? description->bytesPerPixel : 4);
    auto* row = static_cast<std::uint8_t*>(locked.pBits);
    for (int y = 0; y < height; ++y, row += locked.Pitch) std::memset(row, 0, rowBytes);
    TextureUnlockRect(g_maskState.maskTexture, 0);
}

// Both formats are checked first, so a missing one ends the program before anything is created.
// Each device object is created only while its pointer is null, so a repeated call reuses what
// exists. The texture size fields are still recomputed, and the mask alpha is cleared on every
// call.
void MakeDeviceMaskScreen(int width, int height) {
    MASKSTATE& state = g_maskState;
    const plat::D3DFORMAT colorFormat =
        RequireFormat(TEXFMT_SCREEN_TARGET,
                      "マスク描画用カラーバッファで使用できるテクスチャフォーマットがありませんでした");
    const plat::D3DFORMAT alphaFormat = RequireFormat(
        TEXFMT_SCREEN_ALPHATEST,
        "マスク描画用アルファチャンネルバッファで使用できるテクスチャフォーマットがありませんでした");
    state.textureWidth = PowerOfTwoAtLeast(width);
    state.textureHeight = PowerOfTwoAtLeast(height);
    const auto textureWidth = static_cast<std::uint32_t>(state.textureWidth);
    const auto textureHeight = static_cast<std::uint32_t>(state.textureHeight);
    // The mask texture is dynamic so it can be locked and written; the screen texture is a render
    // target, and screenSurface is its level 0.
    if (state.maskTexture == nullptr &&
        plat::Failed(DeviceCreateTexture(textureWidth, textureHeight, 1, plat::D3DUSAGE_DYNAMIC, alphaFormat,
                                         plat::D3DPOOL_DEFAULT, &state.maskTexture, nullptr))) {
        ExitOnFatalError("マスク用イメージテクスチャの作成に失敗しました");
    }
    ClearMaskTexture(width, height, alphaFormat);
    if (state.screenTexture == nullptr &&
        plat::Failed(DeviceCreateTexture(textureWidth, textureHeight, 1, plat::D3DUSAGE_RENDERTARGET,
                                         colorFormat, plat::D3DPOOL_DEFAULT, &state.screenTexture,
                                         nullptr))) {
        ExitOnFatalError("マスク用スクリーンテクスチャの作成に失敗しました");
    }
    if (state.screenSurface == nullptr) TextureGetSurfaceLevel(state.screenTexture, 0, &state.screenSurface);
}

// Also nulls a pointer that was already null, so calling it twice releases nothing twice.
template <typename Object>
void ReleaseObject(Object*& object) {
    if (object != nullptr) ReleaseComObject(object);
    object = nullptr;
}

// The draw screen's graph when render target 0 is one, else null.
GRAPHRECORD* DrawScreenGraph() {
    return GetGraphEntry(g_drawState.renderTargets[0], 0);
}

}  // namespace

// Software drawing goes into the draw screen's graph image when render target 0 is a graph with a
// valid image; otherwise it goes into the software screen.
MEMIMG* MaskTargetMemImg() {
    GRAPHRECORD* graph = DrawScreenGraph();
    if (graph != nullptr && IsMemImgValid(&graph->view) != 0) return &graph->view;
    return &g_softScreens.screen;
}

// For a hardware graph target, the first tile's multisample surface wins over its plain surface.
// Otherwise the sub back buffer is used when one exists, else the back buffer.
plat::Direct3DSurface9* MaskTargetSurface() {
    const GRAPHRECORD* graph = DrawScreenGraph();
    if (graph != nullptr && IsHardwareSource(graph->source) != 0 && graph->source->tileCount > 0) {
        const GRAPHSOURCETILE& tile = graph->source->tiles[0];
        return tile.multiSampleSurface != nullptr ? tile.multiSampleSurface : tile.surface;
    }
    return g_deviceState.subBackBuffer != nullptr ? g_deviceState.subBackBuffer : g_deviceState.backBuffer;
}

// A zero makeFlag does nothing. The mask buffer is always made first at the screen size. In
// software mode an already valid drawing screen is kept, and imageMade is set only for a screen
// made here; in hardware mode the device textures are made instead.
int CreateMaskScreenBuffers(int makeFlag) {
    if (makeFlag == 0) return 0;
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    if (MakeMaskBuffer(width, height) != 0) return -1;
    if (g_screenState.hardware == 0) {
        if (IsMemImgValid(&g_maskState.drawScreen)) return 0;
        if (CreateScreenMemImg(&g_maskState.drawScreen, width, height, -1) != 0) {
            ExitOnFatalError("マスク用 MEMIMG の作成に失敗しました");
        }
        g_maskState.imageMade = 1;
        return 0;
    }
    MakeDeviceMaskScreen(width, height);
    return 0;
}

int FreeMaskScreenBuffers() {
    MASKSTATE& state = g_maskState;
    FreeTrackedMemory(state.buffer);
    state.buffer = nullptr;
    // drawScreen is reset to an empty record even when it was not made here, so later validity
    // checks fail.
    if (state.imageMade != 0) ReleaseMemImg(&state.drawScreen);
    state.drawScreen = MEMIMG{};
    state.imageMade = 0;
    ReleaseObject(state.maskTexture);
    // The surface taken from the screen texture is released before the texture itself.
    ReleaseObject(state.screenSurface);
    ReleaseObject(state.screenTexture);
    return 0;
}

// Rebuilds the buffers as screenWanted asks, then re-enters the mask screen when useSetting is on.
int RestoreMaskScreen() {
    if (g_maskState.tableReady == 0) return -1;
    CreateMaskScreenBuffers(g_maskState.screenWanted);
    if (g_maskState.useSetting != 0) EnableMaskScreen(1);
    return 0;
}

// Returns -1 without the table or the mask buffer. Active needs both the request and screenWanted.
// In hardware mode, the batch is flushed before the target changes so that queued vertices land on
// the old target. The depth-stencil surface and viewport are then applied again for the new
// target.
int EnableMaskScreen(int on) {
    MASKSTATE& state = g_maskState;
    if (state.tableReady == 0 || state.buffer == nullptr) return -1;
    HonourMaskClosePending();
    state.useSetting = on;
    state.active = on != 0 && state.screenWanted != 0 ? 1 : 0;
    if (g_screenState.hardware == 0) {
        // With no target set, software drawing follows the mask and the draw screen (SoftDrawTarget).
        SetSoftDrawTarget(nullptr);
        return 0;
    }
    FlushVertexBatch(0);
    const bool toMask = state.active != 0 && state.screenSurface != nullptr;
    ApplyRenderTarget(toMask ? state.screenSurface : MaskTargetSurface(), 0);
    SelectDepthStencilSurface();
    ApplyMaskViewport();
    return 0;
}

// Only a front-screen target is rebound: turning the mask off and back to its earlier setting
// applies the current target surface again.
int FollowWindowWithMaskScreen() {
    if (g_drawState.renderTargets[0] != DRAWSCREEN_FRONT) return 0;
    const int useSetting = g_maskState.useSetting;
    EnableMaskScreen(0);
    EnableMaskScreen(useSetting);
    return 0;
}

// A pending close ends open masked drawing over the whole draw area; the flag is cleared even when
// the mask was not active.
void HonourMaskClosePending() {
    if (g_maskState.closePending == 0) return;
    if (g_maskState.active != 0) EndMaskedDrawing(&g_drawState.drawArea);
    g_maskState.closePending = 0;
}

// With force set, the render cache cannot skip the viewport as unchanged; the caller's force value
// is restored afterwards.
void ApplyMaskViewport() {
    const INTRECT& area = g_drawState.drawArea;
    const std::int32_t force = g_renderCache.force;
    g_renderCache.force = 1;
    ApplyViewportRect(area.left, area.top, area.right, area.bottom);
    g_renderCache.force = force;
}

}  // namespace vorna
