/*
 * Turns a window activation message into the engine's reaction through the hooks in
 * g_activationHooks, skipping each hook left empty. HandleActivation decodes the word, ignores a
 * state equal to the stored one, and runs the becoming-active or becoming-inactive steps. It then
 * refreshes joypad effects, tells the activation callback on WM_ACTIVATE only, and applies the
 * system-keys setting. Leaving full screen without a way to restore the graphs posts WM_CLOSE and
 * stops the handling there.
 */
#include "core/activation/activation.h"

#include "core/activation/system_keys.h"
#include "core/activation/window_mode.h"
#include "core/input/ime.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"

namespace vorna {

// Zero-initialised, so every step is skipped until its subsystem installs a hook.
ACTIVATIONHOOKS g_activationHooks{};

namespace {

void PausePlayback() {
    const ACTIVATIONHOOKS& hooks = g_activationHooks;
    if (hooks.pauseAllMovies != nullptr) hooks.pauseAllMovies();
    if (hooks.suspendAllSounds != nullptr) hooks.suspendAllSounds(1);
    if (hooks.suspendSoftSoundPlayers != nullptr) hooks.suspendSoftSoundPlayers(1);
}

void ResumePlayback() {
    const ACTIVATIONHOOKS& hooks = g_activationHooks;
    if (hooks.resumeAllMovies != nullptr) hooks.resumeAllMovies();
    if (hooks.suspendAllSounds != nullptr) hooks.suspendAllSounds(0);
    if (hooks.suspendSoftSoundPlayers != nullptr) hooks.suspendSoftSoundPlayers(0);
}

void RefreshInput() {
    if (g_activationHooks.refreshInputAcquisition != nullptr) g_activationHooks.refreshInputAcquisition();
}

void BecomeActive(const WINDOWSTATE& state) {
    RequestImeRestart();
    // Windowed (1) resumes only without background running, since only then did deactivation pause
    // playback; full screen after initialisation restores the device first and then always
    // resumes.
    if (state.windowMode == 1) {
        if (g_activationHooks.closeDeviceSceneAndRestoreIfLost != nullptr) {
            g_activationHooks.closeDeviceSceneAndRestoreIfLost();
        }
        if (state.runInBackground == 0) ResumePlayback();
    } else if (g_runState.initialised != 0) {
        if (g_activationHooks.restoreGraphicsDevice != nullptr) g_activationHooks.restoreGraphicsDevice();
        ResumePlayback();
    } else if (state.runInBackground == 0) {
        ResumePlayback();
    }
    RefreshInput();
}

bool GiveUpFullScreenGraphics() {
    const ACTIVATIONHOOKS& hooks = g_activationHooks;
    // True only for an installed hook that returns 1, meaning the graphics system runs.
    return hooks.shutDownGraphicsDevice != nullptr && hooks.shutDownGraphicsDevice() == 1;
}

// Without a restore handler the graphs lost with the device can not come back: the engine closes.
bool CloseForLostGraphs(WINDOWSTATE& state) {
    const ACTIVATIONHOOKS& hooks = g_activationHooks;
    if ((hooks.hasGraphRestoreHandler != nullptr && hooks.hasGraphRestoreHandler() != 0) ||
        state.userWindowMode != 0) {
        return false;
    }
    WriteLogText("復元関数が登録されていないため終了します\n");
    // The closing flag keeps WM_CLOSE from being posted twice.
    if (state.closing == 0) {
        state.closing = 1;
        plat::PostMessage(state.mainWindow, plat::WM_CLOSE, 0, 0);
    }
    return true;
}

// -1 when the engine closes.
int BecomeInactive(WINDOWSTATE& state) {
    // Giving the desktop back may have left full screen meanwhile; then the window's rules apply.
    const bool leftFullScreen = state.windowMode == 0 && GiveUpFullScreenGraphics() && state.windowMode == 0;
    if (leftFullScreen) {
        if (state.compositionDisabled != 0) EnableDesktopComposition(1);
        if (CloseForLostGraphs(state)) return -1;
        // Pauses regardless of the background setting.
        PausePlayback();
    } else if (state.runInBackground == 0) {
        PausePlayback();
    }
    RefreshInput();
    // The clip is released while inactive and recorded as no longer in force.
    if (state.clipCursor != 0) {
        plat::ClipCursor(nullptr);
        state.clipCursorApplied = 0;
    }
    if (g_engineHooks.paintInactiveImage != nullptr) g_engineHooks.paintInactiveImage();
    return 0;
}

}  // namespace

int HandleActivation(int wParam, int fromActivateApp) {
    WINDOWSTATE& state = g_windowState;
    // Taking the int as 32 unsigned bits keeps sign extension out of the widened value that
    // LowWord and HighWord split.
    const auto word = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(wParam));
    // While the window is being created only the state is recorded; no subsystem is told.
    if (state.creating != 0) {
        state.active = plat::LowWord(word) != 0 ? 1 : 0;
        return 0;
    }
    // A non-zero high word means the window is minimised: it counts as inactive.
    const int active = plat::LowWord(word) != 0 && plat::HighWord(word) == 0 ? 1 : 0;
    // A repeat of the stored state, such as WM_ACTIVATEAPP after WM_ACTIVATE for the same change,
    // does nothing.
    if (active == state.active) return 0;
    state.active = active;
    if (active != 0) {
        BecomeActive(state);
    } else if (BecomeInactive(state) != 0) {
        return -1;
    }
    if (g_activationHooks.refreshJoypadEffects != nullptr) g_activationHooks.refreshJoypadEffects();
    if (fromActivateApp == 0 && state.activationCallback != nullptr) {
        state.activationCallback(active, state.activationCallbackData);
    }
    ApplySystemKeysSetting(state, active);
    return 0;
}

}  // namespace vorna
