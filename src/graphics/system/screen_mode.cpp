// Screen modes: the stored size and depth, and the change of mode after start-up, which ends the whole
// graphics system and starts it again, walking a chain of fall-backs when the new mode cannot start.
#include "core/activation/window_mode.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/fatal_error.h"
#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/math/projection.h"
#include "graphics/restore/device_restore.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "softrender/memimg/memimg.h"
#include "softrender/memimg/soft_draw_state.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 480;
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
constexpr int kFallbackBits = 16;

// One complete mode: device size, colour bits and refresh rate.
struct SCREENMODE {
    int width;
    int height;
    int bits;
    int refresh;
};

// Reads the device size rather than the logical size, so an emulated 320 x 240 screen is recorded
// as 640 x 480.
SCREENMODE ModeInForce() {
    const SCREENSTATE& screen = g_screenState;
    return SCREENMODE{screen.deviceWidth, screen.deviceHeight, screen.colorBits, screen.refreshRate};
}

// Two modes are the same only when all four values match; a different refresh rate alone counts as
// a change.
bool SameMode(const SCREENMODE& a, const SCREENMODE& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits && a.refresh == b.refresh;
}

bool SmallScreenEmulated() {
    return g_drawState.smallScreenEmulation != 0 || g_autoSmallScreenEmulation != 0;
}

// Keeps the memory-image default format in step with the depth: 32 bits gives XRGB8888, any other
// value RGB565.
void StoreDepth(int bits, int refresh) {
    g_screenState.colorBits = bits;
    g_screenState.refreshRate = refresh;
    SetDefaultMemImgFormat(bits == 32 ? MEMIMG_XRGB8888 : MEMIMG_RGB565);
}

// A 640 x 480 device, showing the small logical screen when emulation is on.
void SetFallbackSize() {
    g_screenState.deviceWidth = kFallbackWidth;
    g_screenState.deviceHeight = kFallbackHeight;
    g_screenState.logicalWidth = SmallScreenEmulated() ? kSmallWidth : kFallbackWidth;
    g_screenState.logicalHeight = SmallScreenEmulated() ? kSmallHeight : kFallbackHeight;
    SetMathScreenSize(g_screenState.logicalWidth, g_screenState.logicalHeight);
}

// Each step runs only after the one before has failed: the requested mode; for a 320 x 240 device,
// the same mode emulated on 640 x 480; the mode in force before; and finally 640 x 480 at 16 bits
// with refresh 0. Example: asking 1024 x 768 at 32 bits from 800 x 600 at 16 ends back at 800 x
// 600 at 16 when the first steps fail. When every step fails, the program ends with a fatal error.
void StartWithFallbacks(const SCREENMODE& previous) {
    if (StartUpGraphicsSystem() == 0) return;
    if (g_screenState.deviceWidth == kSmallWidth && g_screenState.deviceHeight == kSmallHeight) {
        g_drawState.smallScreenEmulation = 1;
        SetFallbackSize();
        if (StartUpGraphicsSystem() == 0) return;
    }
    // SetScreenDimensions recomputes the logical size and projection for the previous mode;
    // StoreDepth restores its refresh rate along with its depth.
    SetScreenDimensions(previous.width, previous.height);
    StoreDepth(previous.bits, previous.refresh);
    if (StartUpGraphicsSystem() == 0) return;
    SetFallbackSize();
    StoreDepth(kFallbackBits, 0);
    if (StartUpGraphicsSystem() == 0) return;
    ExitOnFatalError("予期せぬ画面モード変更不能現象が起きました2\n");
}

// Closes the log indentation that ApplyScreenMode opened, and always returns 0.
int EndModeChange() {
    UnindentLog();
    WriteLogText("画面モード変更処理は正常に終了しました\n");
    return 0;
}

// In place, only the device is made again, and a window must fit the desktop (a full-screen mode was
// found in the list before).
bool DesktopHolds(int width, int height) {
    int desktopWidth = 0;
    int desktopHeight = 0;
    // Only the desktop's width and height are wanted here, so the third output is passed as null.
    GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
    return desktopWidth >= width && desktopHeight >= height;
}

// Every handle stays alive on this path. A window that would not fit the desktop leaves the mode
// unchanged, but the call still returns 0.
int ChangeModeInPlace(bool fullScreen, const SCREENMODE& mode) {
    if (!fullScreen && !DesktopHolds(mode.width, mode.height)) {
        UnindentLog();
        return 0;
    }
    RebuildGraphicsDevice(mode.bits, 1, mode.width, mode.height, mode.refresh);
    if (!fullScreen) SwitchWindowStyle();
    return EndModeChange();
}

// A restart selects the front screen; the program keeps drawing where it drew before, and the extra render
// targets, whose graphs died with the restart, are let go.
void SelectDrawScreenAgain(int drawScreen) {
    SelectDrawScreen(drawScreen);
    // Target 0 is set by SelectDrawScreen. Targets from 1 up to the device's count, capped at
    // kMaxRenderTargets, are cleared with -1.
    for (int target = 1; target < g_deviceState.renderTargetCount && target < kMaxRenderTargets; ++target)
        SelectRenderTargetGraph(target, -1);
}

}  // namespace

int SetScreenDimensions(int width, int height) {
    SCREENSTATE& screen = g_screenState;
    screen.deviceWidth = width;
    screen.deviceHeight = height;
    // Under emulation a 640 x 480 device keeps a 320 x 240 logical screen. Otherwise the logical
    // size equals the device size, with 0 read as 640 or 480, while the device size itself stays
    // 0.
    if (SmallScreenEmulated() && width == kFallbackWidth && height == kFallbackHeight) {
        screen.logicalWidth = kSmallWidth;
        screen.logicalHeight = kSmallHeight;
    } else {
        screen.logicalWidth = width != 0 ? width : kFallbackWidth;
        screen.logicalHeight = height != 0 ? height : kFallbackHeight;
    }
    SetMathScreenSize(screen.logicalWidth, screen.logicalHeight);
    return 0;
}

// Either pointer may be null, and an unset size reads as 640 x 480.
int ReadScreenSize(int* width, int* height) {
    const SCREENSTATE& screen = g_screenState;
    if (width != nullptr) *width = screen.logicalWidth != 0 ? screen.logicalWidth : kFallbackWidth;
    if (height != nullptr) *height = screen.logicalHeight != 0 ? screen.logicalHeight : kFallbackHeight;
    return 0;
}

// An unset depth reads as 16 bits.
int ReadScreenColorBits() {
    return g_screenState.colorBits != 0 ? g_screenState.colorBits : kFallbackBits;
}

// Window mode 0 is full screen; every other value counts as windowed.
int IsFullScreenMode() {
    return g_windowState.windowMode == 0 ? 1 : 0;
}

int ApplyScreenMode(int width, int height, int bits, int windowModeChange, int refresh) {
    // Pending vertices are drawn first, since the device they target may be torn down below.
    FlushVertexBatch(0);
    const int wasInitialised = g_screenState.initialised;
    const bool fullScreen = IsFullScreenMode() != 0;
    // Full screen at 320 x 240 turns automatic emulation on and asks for 640 x 480 instead.
    if (fullScreen && width == kSmallWidth && height == kSmallHeight) {
        g_autoSmallScreenEmulation = 1;
        width = kFallbackWidth;
        height = kFallbackHeight;
    } else {
        // A switch back to a window from auto-emulated full screen turns the request back into 320
        // x 240. Any request that is not full-screen 320 x 240 clears automatic emulation, and -1
        // keeps the device size in force.
        if (!fullScreen && windowModeChange == 1 && g_autoSmallScreenEmulation != 0 &&
            g_screenState.deviceWidth == kFallbackWidth && g_screenState.deviceHeight == kFallbackHeight) {
            width = kSmallWidth;
            height = kSmallHeight;
        }
        g_autoSmallScreenEmulation = 0;
        if (width == -1) width = g_screenState.deviceWidth;
        if (height == -1) height = g_screenState.deviceHeight;
    }
    if (bits == -1) bits = g_screenState.colorBits;
    if (refresh == -1) refresh = g_screenState.refreshRate;
    const SCREENMODE previous = ModeInForce();
    // Example: every value -1 with windowModeChange 0 gives back the mode in force, so the call
    // returns 0 without logging anything.
    if (SameMode(SCREENMODE{width, height, bits, refresh}, previous) && windowModeChange == 0) return 0;

    WriteLogText("画面モード変更処理を開始します\n");
    IndentLog();
    // Nothing runs yet, or full screen has no such mode: nothing changes.
    if ((g_runState.initialised == 0 && g_runState.initialising == 0) ||
        (fullScreen && IsDisplayModeAvailable(width, height, bits) == 0)) {
        UnindentLog();
        return 0;
    }
    if (g_screenState.inPlaceModeChange != 0) {
        return ChangeModeInPlace(fullScreen, SCREENMODE{width, height, bits, refresh});
    }
    // The default font's face, size and thickness outlive the restart of the fonts with the graphics.
    const ENGINEHOOKS& hooks = g_engineHooks;
    char fontFace[kFontFaceBytes] = {};
    int fontSize = -1;
    int fontThickness = -1;
    // The font is kept only when the system was running and the query hook answered 0.
    const bool keptFont = wasInitialised != 0 && hooks.queryDefaultFont != nullptr &&
                          hooks.queryDefaultFont(fontFace, &fontSize, &fontThickness) == 0;
    // Render target 0 is read before the shut-down, so the same draw screen can be selected after
    // the restart.
    const int drawScreen = g_drawState.renderTargets[0];
    // A system that was never started is not shut down, but the new size and depth are still
    // stored and a start is attempted.
    if (wasInitialised != 0) ShutDownGraphicsSystem();
    SetScreenDimensions(width, height);
    StoreDepth(bits, refresh);
    StartWithFallbacks(previous);
    if (!fullScreen) SwitchWindowStyle();
    if (keptFont && hooks.applyDefaultFont != nullptr)
        hooks.applyDefaultFont(fontFace, fontSize, fontThickness);
    EndModeChange();
    // Window messages raised by the restart are handled before the draw screen is selected again.
    PumpWindowMessages();
    SelectDrawScreenAgain(drawScreen);
    return 0;
}

}  // namespace vorna

// The size must be positive and the depth 8, 16 or 32, else -1. Before the run state is
// initialised, only the stored size and depth change.
int ChangeScreenMode(int width, int height, int colorBits, int refreshRate) {
    using namespace vorna;
    if (width <= 0 || height <= 0 || (colorBits != 8 && colorBits != 16 && colorBits != 32)) return -1;
    if (g_runState.initialised == 0) {
        SetScreenDimensions(width, height);
        StoreDepth(colorBits, refreshRate);
        return 0;
    }
    const SCREENMODE noted = ModeInForce();
    ApplyScreenMode(width, height, colorBits, 0, refreshRate);
    const SCREENMODE now = ModeInForce();
    const bool sizeTaken = now.width == width && now.height == height;
    // Success needs the requested size in force; in a window the depth and refresh must also
    // match, while full screen checks the size alone.
    if (sizeTaken && (IsFullScreenMode() != 0 || (now.bits == colorBits && now.refresh == refreshRate)))
        return 0;
    // -2 means the mode moved to the 640 x 480 fall-back, which in a window also means 16 bits at
    // refresh 0. Example: asking 1280 x 1024 windowed from 800 x 600 and ending at 640 x 480 x 16
    // gives -2. Any other miss, including no change at all, gives -1.
    const bool fallbackMode = now.width == kFallbackWidth && now.height == kFallbackHeight &&
                              (IsFullScreenMode() != 0 || (now.bits == kFallbackBits && now.refresh == 0));
    return !SameMode(noted, now) && fallbackMode ? -2 : -1;
}
