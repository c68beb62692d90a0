#include "core/activation/window_mode.h"
#include "core/file/archive_cache.h"
#include "core/file/file_system.h"
#include "core/input/input_devices.h"
#include "core/input/key_input_state.h"
#include "core/lifecycle/com.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/string/string_functions.h"
#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "core/winapi/winapi_table.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "engine/engine_sequences.h"
#include "font/screen_log.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/image/image_layer.h"
#include "graphics/model/model_tables.h"
#include "graphics/restore/device_restore.h"
#include "graphics/restore/graph_restore_sources.h"
#include "graphics/softimage/soft_image.h"
#include "graphics/system/graphics_system.h"
#include "movie/convert/yuv_tables.h"
#include "movie/handle/movie_record.h"
#include "platform/input/module_functions.h"
#include "platform/midi/mci_sequencer.h"
#include "platform/os/clock.h"
#include "platform/window/display.h"
#include "sound/acm_library.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

constexpr int kUnsupportedColorBits = 24;

// Full screen needs a display mode of the screen's size (or the 320 x 240 emulation); without one the
// engine starts in a window.
void FallBackToWindowWithoutMode() {
    if (g_windowState.windowMode == 0 && PrepareFullScreenSize() != 0) ChangeWindowMode(1);
}

void RememberStartDirectory() {
    WINDOWSTATE& state = g_windowState;
    GetStreamCurrentDirectory(state.startDirectory);
    SetStartUpDirectory(state.startDirectory);
    if (g_logFile.folder[0] == '\0') CopyStringN(g_logFile.folder, state.startDirectory, kMaxPathBytes - 1);
}

bool IsColorDepthSupported() {
    if (g_runState.windowless != 0) return true;
    plat::DesktopMetrics desktop{};
    const bool desktopUnsupported = plat::ReadDesktopMetrics(&desktop) && g_windowState.windowMode == 1 &&
                                    desktop.bitsPerPixel == kUnsupportedColorBits;
    return !desktopUnsupported && ReadScreenColorBits() != kUnsupportedColorBits;
}

int FailStart() {
    // What had started is ended again, so that a failed start leaves nothing running.
    g_runState.initialised = 1;
    RunEndSequence();
    g_runState.initialising = 0;
    return -1;
}

}  // namespace

int RunInitSequence() {
    if (g_runState.initialised != 0) return 0;
    g_runState.initialising = 1;
    ClearQuitState();
    // The input layer's stand-ins for the IME and joystick libraries, and the MIDI sequencer, join the
    // registry before binding.
    plat::RegisterInputModuleFunctions();
    plat::RegisterMidiModuleFunctions();
    BindOptionalApis();
    FallBackToWindowWithoutMode();
    BuildYuvToRgbTables();
    StartUpArchiveCache();
    SetFileSystemOps(nullptr);
    RememberStartDirectory();
    // A start that is going to be refused as a second copy leaves the running copy's log as it was.
    g_logFile.fileWithheld = IsDoubleStartRefused() ? 1 : 0;
    OpenLogFile();
    if (!IsColorDepthSupported()) {
        WriteLogText("Ｖｏｒｎａライブラリは２４ビットカラーモードに対応していません\n");
        g_runState.initialising = 0;
        return -1;
    }
    g_systemInfo.usePerformanceCounter = plat::PerformanceFrequency() != 0 ? 1 : 0;
    LogSystemInformation();
    // The built-in restore is registered by name, so that the engine reports a handler from the start.
    RegisterGraphRestoreHandler(RestoreGraphsFromSources);
    StartUpCom();

    if (CreateMainWindow() != 0) return FailStart();
    if (g_runState.inputOff == 0 && SetUpInputDevices() != 0) return FailStart();
    // A sound system that cannot start leaves the program silent, not stopped.
    if (g_runState.soundOff == 0) {
        LoadAcmLibrary();
        StartUpSoundSystem();
    }
    // A failure of the graphics system fails the start.
    if (g_runState.graphicsOff == 0) {
        StartUpImageSystem();
        StartUpSoftImageHandles();
        StartUpMovieSystem();
        if (StartUpGraphicsSystem() != 0) return FailStart();
    }
    StartUpKeyInput();
    g_runState.initialised = 1;
    if (g_windowState.windowMode == 0 && g_windowState.userWindowMode == 0) {
        ForceForegroundWindow(g_windowState.mainWindow, 1);
    }
    InitScreenLog();
    // Selecting the front screen arms the timer that presents it.
    SelectDrawScreen(DRAWSCREEN_BACK);
    SelectDrawScreen(DRAWSCREEN_FRONT);
    if (g_runState.graphicsOff == 0) StartUpModelHandles();
    g_runState.initialising = 0;
    if (g_windowState.oneShotClientSizeDeferredClear != 0) {
        g_windowState.oneShotClientSizeSet = 0;
        g_windowState.oneShotClientSizeDeferredClear = 0;
    }
    return 0;
}

}  // namespace vorna
