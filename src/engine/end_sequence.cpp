#include "core/file/archive_cache.h"
#include "core/file/file_system.h"
#include "core/input/input_devices.h"
#include "core/lifecycle/com.h"
#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/memory/tracked_memory.h"
#include "core/winapi/winapi_table.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "engine/engine_sequences.h"
#include "font/screen_log.h"
#include "graphics/drawscreen/inactive_image.h"
#include "graphics/image/image_layer.h"
#include "graphics/model/model_tables.h"
#include "graphics/softimage/soft_image.h"
#include "graphics/system/graphics_system.h"
#include "movie/handle/movie_record.h"
#include "net/network.h"
#include "platform/os/thread.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "sound/acm_library.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

constexpr std::uint32_t kWindowGoneRetryMs = 100;

// Set while the end sequence runs: a step that fails fatally inside it must not start it again.
int g_endSequenceRunning = 0;

void PumpUntilWindowGone() {
    const WINDOWSTATE& state = g_windowState;
    while (PumpWindowMessages() == 0 && state.quit == 0 && state.windowDestroyed == 0) {
    }
}

void DestroyLeftoverMainWindow() {
    WINDOWSTATE& state = g_windowState;
    for (;;) {
        const plat::WindowHandle found = plat::FindWindowOfClass(state.className);
        if (found == nullptr || found != state.mainWindow) break;
        plat::DestroyWindow(found);
        plat::SleepMilliseconds(kWindowGoneRetryMs);
    }
}

// The quit message the window's destruction posted (and anything else posted to the thread) belongs to
// the engine run that ends; a later start must not find it.
void DiscardThreadMessages() {
    plat::Message message{};
    while (plat::PeekMessage(&message, plat::PeekScope::ThreadOnly, nullptr, plat::PeekAction::Remove)) {
    }
}

}  // namespace

int RunEndSequence() {
    if (g_runState.initialised == 0 || g_endSequenceRunning != 0) return 0;
    g_endSequenceRunning = 1;
    WINDOWSTATE& state = g_windowState;
    state.endingState = ENDINGSTATE_ENDING;
    DeleteAllSoftImages();
    EndScreenLog();
    ShutDownNetwork();
    StopCurrentMusic();
    ShutDownModelHandles();
    ShutDownGraphicsSystem();
    ShutDownImageSystem();
    ShutDownSoftImageHandles();
    ShutDownMovieSystem();
    ReleaseInputDevices();
    ShutDownSoundSystem();
    FreeAcmLibrary();
    DestroyMainWindow();
    FreeInactiveImage();
    ShutDownCom();
    g_runState.initialised = 0;

    if (g_runState.windowless == 0) PumpUntilWindowGone();
    // A class cannot be unregistered while a window of it exists, and a class left registered would make
    // the next start in this process fail; so a main window the pump did not close goes first.
    if (g_runState.windowless == 0) DestroyLeftoverMainWindow();
    plat::UnregisterWindowClass(state.className);
    DiscardThreadMessages();
    state.mainWindow = nullptr;

    SetStreamCurrentDirectory(state.startDirectory);
    ShutDownArchiveCache();
    DumpTrackedMemory();
    UnbindOptionalApis();
    g_endSequenceRunning = 0;
    return 0;
}

}  // namespace vorna
