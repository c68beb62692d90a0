#include "engine/frame_services.h"
#include "core/system/system_info.h"

#include "core/async/main_thread_call.h"
#include "core/input/input_devices.h"
#include "core/input/input_field.h"
#include "core/window/window_state.h"
#include "net/network.h"
#include "sound/music.h"
#include "sound/soft_sound_player.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

// With one logical processor there is no sound thread: the pump refills the stream sounds and feeds the
// soft-sound players itself.
void ServeSoundWithoutItsThread() {
    if (g_systemInfo.processorCount > 1) return;
    RefillAllStreamSounds();
    UpdateSoftSoundPlayers();
}

// Key input may pump messages itself; the flag keeps that inner pump from running the services again.
void ProcessKeyInputOutsideThePump() {
    g_windowState.keyInputReentry = 1;
    ProcessKeyInput();
    g_windowState.keyInputReentry = 0;
}

}  // namespace

void RunFrameServices() {
    ServeSoundWithoutItsThread();
    if (g_windowState.quit == 0) ServeMainThreadCalls();
    PollMusicPlayState();
    UpdateKeyboardState(0);
    UpdatePadVibrationTimers();
    PumpNetworkMessages(0);
    ProcessKeyInputOutsideThePump();
}

void ServeWhileWaiting() {
    PumpNetworkMessages(0);
    ServeSoundWithoutItsThread();
}

}  // namespace vorna
