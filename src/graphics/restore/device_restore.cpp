// Rebuilding the device after it was lost (or for a new mode): drain the background loads, release every
// device object, tear the device down, make it again, and bring back what the handles and the draw state
// had on it.
#include "graphics/restore/device_restore.h"
#include "core/system/system_info.h"

#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/input/input_devices.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/buffer/device_buffer_objects.h"
#include "graphics/camera/camera.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/graph_device_release.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/graph/graph_record.h"
#include "graphics/light/light.h"
#include "graphics/mask/mask.h"
#include "graphics/model/model_buffers.h"
#include "graphics/model/model_restore.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/restore/graph_restore_sources.h"
#include "graphics/restore/software_fallback.h"
#include "graphics/screen/screen_state.h"
#include "graphics/shader/shader_handles.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transform/camera_setters.h"
#include "graphics/transform/transform.h"
#include "platform/os/thread.h"
#include "softrender/memimg/memimg.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

namespace {

constexpr int kSingleProcessorWaitMs = 2;

// Workers may hold device objects through main-thread calls; their calls are served until none is left.
void DrainBackgroundLoads() {
    const std::uint32_t pause = g_systemInfo.processorCount > 1 ? 0 : kSingleProcessorWaitMs;
    while (CountAsyncJobs() > 0) {
        ServeMainThreadCalls();
        plat::SleepMilliseconds(pause);
    }
}

void ReleaseDeviceObjects() {
    if (g_screenState.hardware != 0) {
        // What the batch and a screen lock hold belongs to the device that goes.
        g_vertexBatch.count = 0;
        UnlockDrawScreenPixels();
        FreeMaskScreenBuffers();
        ReleaseGraphDeviceObjects();
    }
    TearDownGraphicsDevice();
    ForgetDeviceObjectPointers();
}

void StoreMode(int colorBits, int width, int height, int refreshRate) {
    SetScreenDimensions(width, height);
    g_screenState.colorBits = colorBits;
    g_screenState.refreshRate = refreshRate;
    SetDefaultMemImgFormat(colorBits == 32 ? MEMIMG_XRGB8888 : MEMIMG_RGB565);
}

void RenewInputDevices() {
    if (g_runState.inputOff != 0) return;
    ReleaseInputDevices();
    SetUpInputDevices();
}

// The draw-screen selection of the restore sets up the 2D camera (world included); what the program had
// set goes back afterwards.
struct KEPTCAMERA {
    MAT4F world;
    MAT4F view;
    MAT4F projection;
    MAT4F viewport;
    float screenCenterX;
    float screenCenterY;
    PROJECTIONSETTINGS settings;
};

void ClearBothBuffers() {
    EraseDrawScreen(nullptr);
    FlipScreenRect(nullptr);
    EraseDrawScreen(nullptr);
    FlipScreenRect(nullptr);
}

void RestoreOnDevice(int modeChange) {
    RecreateGraphDeviceObjects();
    RestoreMaskScreen();
    const KEPTCAMERA kept{g_drawState.world,           g_drawState.view,
                          g_drawState.projection,      g_cameraState.screenMatrix,
                          g_cameraState.screenCenterX, g_cameraState.screenCenterY,
                          CurrentProjectionSettings()};
    SelectDrawScreen(g_drawState.renderTargets[0]);
    ReapplyAllDeviceStates();
    ClearBothBuffers();
    RunGraphRestore();
    const DEVICERESTOREHOOKS& hooks = g_deviceRestoreHooks;
    if (hooks.afterRestore != nullptr) hooks.afterRestore(hooks.afterRestoreData);
    ResendCachedStates();
    SetUpAllModelBuffers(0);
    // The new device's light slots are empty: every enabled light goes out again, changed or not.
    RequestLightResend();
    if (modeChange != 1) {
        const SCREENSTATE& screen = g_screenState;
        SetClipArea(screen.clipLeft, screen.clipTop, screen.clipRight, screen.clipBottom);
        SetWorldMatrix(kept.world);
        SetViewMatrix(kept.view);
        ChangeUserProjection(kept.projection);
        // The projection in force is the one kept; its mode and settings must be too, so that the next
        // change of one setting makes the projection the program expects.
        PutBackProjectionSettings(kept.settings);
        SetViewportMatrix(kept.viewport);
        // The centre goes back with the screen matrix made for it.
        g_cameraState.screenCenterX = kept.screenCenterX;
        g_cameraState.screenCenterY = kept.screenCenterY;
    }
    for (int target = 1; target < g_deviceState.renderTargetCount && target < kMaxRenderTargets; ++target)
        SelectRenderTargetGraph(target, g_drawState.renderTargets[target]);
}

// No device could be made: the software renderer draws from here on, with the graphs moved to memory
// images and refilled, and the draw screen set up again on the software screen.
void ContinueInSoftware() {
    WriteLogText("デバイスの再作成に失敗したのでソフトウェアレンダリングに切り替えます\n");
    MoveGraphsToSoftware();
    CreateSoftScreen();
    SelectDrawScreen(g_drawState.renderTargets[0]);
    const SCREENSTATE& screen = g_screenState;
    SetClipArea(screen.clipLeft, screen.clipTop, screen.clipRight, screen.clipBottom);
    RunGraphRestore();
}

}  // namespace

DEVICERESTOREHOOKS g_deviceRestoreHooks;

int RegisterGraphRestoreHandler(GRAPHRESTOREHANDLER handler) {
    g_drawState.restoreHandler = handler;
    return 0;
}

int HasGraphRestoreHandler() {
    return g_drawState.restoreHandler != nullptr ? 1 : 0;
}

int RunGraphRestore() {
    const int background = GetBackgroundLoading();
    SetBackgroundLoading(0);
    const GRAPHRESTOREHANDLER handler =
        g_drawState.restoreHandler != nullptr ? g_drawState.restoreHandler : RestoreGraphsFromSources;
    handler();
    RestoreModelTextures();
    if (g_engineHooks.recreateAllFonts != nullptr) g_engineHooks.recreateAllFonts();
    SetBackgroundLoading(background);
    return 0;
}

int RebuildGraphicsDevice(int colorBits, int modeChange, int width, int height, int refreshRate) {
    DrainBackgroundLoads();
    const DEVICERESTOREHOOKS& hooks = g_deviceRestoreHooks;
    if (hooks.beforeRelease != nullptr) hooks.beforeRelease(hooks.beforeReleaseData);
    // Before the graphics system starts or after it ended there is no device to rebuild, and none may be
    // made that nothing would release.
    const bool graphics = g_runState.graphicsOff == 0 && g_screenState.initialised != 0;
    // Software drawing has no device to lose, and its graphs have no textures a new device could take.
    const bool onDevice = graphics && g_screenState.hardware != 0;
    if (onDevice) ReleaseDeviceObjects();
    if (modeChange == 1) {
        StoreMode(colorBits, width, height, refreshRate);
    } else {
        RenewInputDevices();
    }
    if (!onDevice) {
        if (graphics && modeChange == 1) {
            ReleaseSoftScreens();
            CreateSoftScreen();
        }
        return 0;
    }
    SetUpGraphicsDevice();
    if (g_screenState.hardware != 0) {
        RestoreOnDevice(modeChange);
    } else {
        ContinueInSoftware();
    }
    if (g_engineHooks.checkMovieSystemReady != nullptr) g_engineHooks.checkMovieSystemReady();
    return 0;
}

int RestoreGraphicsDevice() {
    return RebuildGraphicsDevice(-1, 0, -1, -1, -1);
}

int RecreateGraphDeviceObjects() {
    for (MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) {
        if (slot.used == 0 || slot.texture != nullptr) continue;
        if (DeviceCreateTexture(static_cast<std::uint32_t>(slot.width),
                                static_cast<std::uint32_t>(slot.height), slot.levels, plat::D3DUSAGE_DYNAMIC,
                                g_deviceState.textureFormats[slot.formatIndex], plat::D3DPOOL_SYSTEMMEM,
                                &slot.texture, nullptr) != plat::D3D_OK) {
            slot.texture = nullptr;
            WriteLogText("メモリテクスチャの作成に失敗しました\n");
        }
    }
    const HANDLETABLE& table = g_screenState.graphTable;
    if (table.setUp != 0 && table.liveCount != 0) {
        for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
            const auto* graph = reinterpret_cast<const GRAPHRECORD*>(table.slots[index]);
            if (graph != nullptr && graph->source != nullptr) CreateGraphSourceTextures(graph->source, 0);
        }
    }
    RecreateDeviceBuffers();
    RecreateShaderObjects();
    return 0;
}

void ShutDownGraphicsDevice() {
    if (g_runState.graphicsOff != 0 || g_screenState.initialised == 0 || g_screenState.hardware == 0) return;
    ReleaseDeviceObjects();
}

}  // namespace vorna
