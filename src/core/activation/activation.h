// What losing and regaining the activation does: sounds, soft sounds and movies pause and resume, the
// device is released and restored, input is re-acquired. The subsystems that own those parts install
// their operations in the hooks when they start and clear them when they end; an empty hook is a part
// that is not running, and its step is skipped.
#pragma once

namespace vorna {

struct ACTIVATIONHOOKS {
    int (*pauseAllMovies)();
    int (*resumeAllMovies)();
    int (*suspendAllSounds)(int suspend);         // 1 stops what plays, 0 restarts what was stopped
    int (*suspendSoftSoundPlayers)(int suspend);  // the same for the soft-sound players
    int (*closeDeviceSceneAndRestoreIfLost)();    // windowed re-activation
    int (*restoreGraphicsDevice)();               // full-screen re-activation
    // Full-screen deactivation: the device is given up, the display gets the desktop's mode back and the
    // window is minimised; 1 when the graphics system runs (it then needs a way to restore its graphs).
    int (*shutDownGraphicsDevice)();
    int (*hasGraphRestoreHandler)();
    int (*refreshInputAcquisition)();
    int (*refreshJoypadEffects)();
};

extern ACTIVATIONHOOKS g_activationHooks;

// wParam of WM_ACTIVATE or WM_ACTIVATEAPP; fromActivateApp is 1 for the latter. Returns 0, or -1 when a
// full screen was left that the engine cannot restore (WM_CLOSE is then posted).
int HandleActivation(int wParam, int fromActivateApp);

}  // namespace vorna
