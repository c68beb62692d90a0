// The start and end of the graphics system and of its device. A device that cannot be made is no failure:
// the software renderer takes over.
#include "graphics/system/graphics_system.h"
#include "core/handle/handle_types.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/fatal_error.h"
#include "core/log/log.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/white_texture.h"
#include "graphics/buffer/device_buffer.h"
#include "graphics/device/device_state.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/filter/filter_device_table.h"
#include "graphics/filter/texel_exact.h"
#include "graphics/graph/graph_record.h"
#include "graphics/light/light.h"
#include "graphics/mask/mask.h"
#include "graphics/math/projection.h"
#include "graphics/model/model_tables.h"
#include "graphics/present/present.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/restore/activation_hooks.h"
#include "graphics/screen/screen_state.h"
#include "graphics/shader/builtin_shaders.h"
#include "graphics/shader/embedded_shaders.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/shader/shader_handles.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

namespace {

constexpr int kDefaultDeviceWidth = 640;
constexpr int kDefaultDeviceHeight = 480;
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
constexpr int kDefaultColorBits = 16;
// SetUpDirect3DDevice's answer when the extended path failed: the plain path is tried at once.
constexpr int kRetryPlainPath = -2;

// Emulation is on when the draw state asks for it or when a full-screen 320 x 240 request turned
// it on automatically.
bool SmallScreenEmulated() {
    return g_drawState.smallScreenEmulation != 0 || g_autoSmallScreenEmulation != 0;
}

void SettleScreenSize() {
    SCREENSTATE& screen = g_screenState;
    // An unset size becomes a 640 x 480 device, whose logical screen is 320 x 240 under emulation.
    if (screen.deviceWidth == 0 || screen.deviceHeight == 0) {
        screen.deviceWidth = kDefaultDeviceWidth;
        screen.deviceHeight = kDefaultDeviceHeight;
        screen.logicalWidth = SmallScreenEmulated() ? kSmallWidth : kDefaultDeviceWidth;
        screen.logicalHeight = SmallScreenEmulated() ? kSmallHeight : kDefaultDeviceHeight;
        SetMathScreenSize(screen.logicalWidth, screen.logicalHeight);
    }
    // An unset depth becomes 16 bits, with memory images defaulting to RGB565 to match.
    if (screen.colorBits == 0) {
        screen.colorBits = kDefaultColorBits;
        SetDefaultMemImgFormat(MEMIMG_RGB565);
    }
    // Full screen only: a 320 x 240 device becomes 640 x 480, while the logical screen and the
    // projection stay at 320 x 240.
    if (screen.deviceWidth == kSmallWidth && screen.deviceHeight == kSmallHeight && IsFullScreenMode() != 0) {
        g_autoSmallScreenEmulation = 1;
        screen.deviceWidth = kDefaultDeviceWidth;
        screen.deviceHeight = kDefaultDeviceHeight;
        screen.logicalWidth = kSmallWidth;
        screen.logicalHeight = kSmallHeight;
        SetMathScreenSize(kSmallWidth, kSmallHeight);
    }
}

// The Direct3D path: 0 when a device with its depth buffer stands.
int StartDirect3D() {
    // A kRetryPlainPath answer makes a fresh Direct3D object and allows one more device attempt.
    // Any other failure, or a failed depth buffer, returns -1 and leaves the cleanup to the
    // caller.
    if (CreateDirect3DObject() != 0) return -1;
    int result = SetUpDirect3DDevice();
    if (result == kRetryPlainPath) {
        if (CreateDirect3DObject() != 0) return -1;
        result = SetUpDirect3DDevice();
    }
    if (result != 0 || CreateDepthBuffer() != 0) return -1;
    return 0;
}

// Releases in reverse order of creation: surfaces first, then the device, then the Direct3D
// object.
void ReleaseDirect3D() {
    ReleaseDeviceSurfaces();
    ReleaseDirect3DDevice();
    ReleaseDirect3DObject();
}

}  // namespace

SOFTSCREENS g_softScreens;

int SetUpGraphicsDevice() {
    if (LoadD3D9Library() != 0) return -1;
    // Both flags start cleared, so a failed Direct3D path leaves the software renderer selected.
    g_screenState.hardware = 0;
    g_renderCache.programmableShaders = 0;
    // A device made windowed over the emulated or partly shown full screen needs the display switched first.
    const bool displayFirst = IsFullScreenMode() != 0 && IsWindowedOverSwitchedMode();
    // The software-only setting skips Direct3D altogether. A failed display switch or device start
    // falls through to the software path below.
    if (g_screenState.softwareOnly == 0 && (!displayFirst || SwitchDisplayMode() == 0) &&
        StartDirect3D() == 0) {
        g_screenState.hardware = 1;
        CreateBuiltInShaders();
        // Vertex declarations, the volume texture and the device filter table are made only when
        // the device runs programmable shaders.
        if (g_renderCache.programmableShaders != 0) {
            CreateVertexDeclarations();
            BuildMaxBrightnessVolumeTexture();
            InstallDeviceFilterTable();
        }
        return 0;
    }
    // Whatever the failed attempt made is released. Under the software renderer, full screen still
    // needs the display switched, and only that failure makes the start fail.
    ReleaseDirect3D();
    if (IsFullScreenMode() != 0 && SwitchDisplayMode() != 0) return -1;
    MeasureVBlankPeriod();
    return 0;
}

// Shader-side objects go before the device that made them, and the library is freed only after the
// device. Emptying the mode list clears its built flag, so the next query builds it again.
int TearDownGraphicsDevice() {
    RemoveDeviceFilterTable();
    ReleaseVertexDeclarations();
    ReleaseBuiltInShaders();
    RestoreDisplayMode();
    ReleaseDirect3D();
    FreeD3D9Library();
    FreeDisplayModeList();
    return 0;
}

int CreateSoftScreen() {
    const SCREENSTATE& screen = g_screenState;
    // The software screen uses RGB565 at 16 bits and XRGB8888 at any other depth. Only a failure
    // to make the screen image ends the program.
    const int format = screen.colorBits == 16 ? MEMIMG_RGB565 : MEMIMG_XRGB8888;
    if (CreateScreenMemImg(&g_softScreens.screen, screen.deviceWidth, screen.deviceHeight, format) != 0) {
        ExitOnFatalError("プライマリサーフェス用の MEMIMG の作成に失敗しました\n");
    }
    CreateMemImg(&g_softScreens.scratch, screen.deviceWidth, screen.deviceHeight, -1, 0, format, 0, 0, 0,
                 nullptr);
    CreateMemImg(&g_softScreens.scratchAlpha, screen.deviceWidth, screen.deviceHeight, -1, 0, format, 0, 1, 0,
                 nullptr);
    const PIXELFORMAT* pixel = GetMemImgPixelFormat(format, 0, 0);
    // The screen starts filled with the background colour, encoded in the screen's own pixel
    // format with alpha 0xFF.
    FillMemImgPixels(
        &g_softScreens.screen, nullptr,
        EncodePixelColor(pixel, screen.backgroundRed, screen.backgroundGreen, screen.backgroundBlue, 0xFF));
    // The clip rectangle covers the whole device-sized screen.
    const INTRECT whole{0, 0, screen.deviceWidth, screen.deviceHeight};
    SetMemImgClipRect(&whole);
    return 0;
}

int ReleaseSoftScreens() {
    // Each image is released only while it is valid and is then zeroed, so a second call only
    // zeroes again.
    for (MEMIMG* image : {&g_softScreens.screen, &g_softScreens.scratch, &g_softScreens.scratchAlpha}) {
        if (IsMemImgValid(image) != 0) ReleaseMemImg(image);
        *image = MEMIMG{};
    }
    return 0;
}

int StartUpGraphicsSystem() {
    SCREENSTATE& screen = g_screenState;
    // A start while already running returns 0 at once.
    if (screen.initialised != 0) return 0;
    SettleScreenSize();
    ResetShaderConstantSets(&g_shaderConstants);
    SelectShaderConstantSlots(&g_shaderConstants, 1);
    // initialised is still 0 here, so ShutDownGraphicsSystem only runs the font system's shut-down
    // hook before returning.
    if (SetUpGraphicsDevice() != 0) {
        ShutDownGraphicsSystem();
        return -1;
    }
    // Each later failure undoes, in reverse order, only what the earlier steps set up, and returns
    // -1 with initialised still 0.
    if (SetUpHandleTableOfType(&screen.graphTable, HTYPE_GRAPH, sizeof(GRAPHRECORD), InitGraphEntry,
                               FreeGraphEntry) != 0) {
        TearDownGraphicsDevice();
        return -1;
    }
    if (StartUpDeviceBufferTables() != 0) {
        ShutDownHandleTable(&screen.graphTable);
        TearDownGraphicsDevice();
        return -1;
    }
    if (StartUpShaderHandles() != 0) {
        ShutDownDeviceBufferTables();
        ShutDownHandleTable(&screen.graphTable);
        TearDownGraphicsDevice();
        return -1;
    }
    screen.initialised = 1;
    // A hardware device gets its default render state; the software renderer gets its screen
    // images instead.
    if (screen.hardware != 0) {
        InitDefaultDeviceState();
    } else {
        CreateSoftScreen();
    }
    ResetDrawSettings();
    BuildMemImgTables();
    // The system information step ran the processor check before any graphics start.
    SetMemImgMmx(IsMmxAvailable());
    // The font system starts only after the graph table and screens exist, and
    // ShutDownGraphicsSystem ends it before anything else.
    if (g_engineHooks.startUpFontSystem != nullptr) g_engineHooks.startUpFontSystem();
    StartUpMaskHandles();
    InstallGraphicsActivationHooks();
    DecideTexelExactFlag();
    return 0;
}

int ShutDownGraphicsSystem() {
    SCREENSTATE& screen = g_screenState;
    // Fonts hold graphs, so they go first; a second shut-down still ends them.
    if (g_engineHooks.shutDownFontSystem != nullptr) g_engineHooks.shutDownFontSystem();
    // A system never started, or already ended, stops here right after the font hook.
    if (screen.initialised == 0) return 0;
    RemoveGraphicsActivationHooks();
    // Models hold device buffers and graphs, so they go first; their tables stay for the end sequence.
    DeleteAllModels();
    DeleteAllModelBases();
    ShutDownMaskHandles();
    // What the batch holds refers to textures that are about to go.
    g_vertexBatch.count = 0;
    ReleaseBuiltInWhiteTexture();
    // Every graph is freed through the table's delete callback while the device still stands; the
    // table itself is shut down last.
    FreeAllHandles(&screen.graphTable, nullptr);
    ShutDownDeviceBufferTables();
    ShutDownShaderHandles();
    FreeAllMemoryTextures();
    ShutDownLights();
    // The device and the display mode go only after the textures, buffers, shaders and lights made
    // on the device are released.
    TearDownGraphicsDevice();
    FreeEmbeddedShaderPacks();
    // Software screens, polygon scratch memory and the layered-window bitmap do not depend on the
    // device, so they are freed after it.
    ReleaseSoftScreens();
    FreeVertexPolygonScratch();
    ReleaseLayeredWindowBitmap();
    ShutDownHandleTable(&screen.graphTable);
    screen.initialised = 0;
    return 0;
}

}  // namespace vorna
