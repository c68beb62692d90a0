// Joypad vibration and acquisition: effects follow the vibration requests while the window is active,
// timed vibrations end on their own, and activation changes switch the pads between exclusive use in
// the foreground and shared use in the background.
#include <vorna.h>

#include "core/input/input_access.h"
#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/system/clock.h"
#include "core/window/window_state.h"

namespace vorna {

namespace {

// This bit of a pad argument is masked off before the number is checked, so 1 and 0x1001 name the
// same pad.
constexpr int kPadNumberIgnoredBit = 0x1000;
// Above this power the periodic effect plays alongside the constant one.
constexpr std::int32_t kPeriodicPowerThreshold = 5000;

void SetEffectPlaying(plat::InputEffect* effect, std::int32_t* playing, std::int32_t wanted) {
    // Nothing is sent when the effect is absent or already in the wanted state, so a refresh every
    // frame starts or stops an effect only on a change.
    if (effect == nullptr || *playing == wanted) return;
    if (wanted != 0) {
        effect->Start(1, 0);
    } else {
        effect->Stop();
    }
    *playing = wanted;
}

bool UsesInputSystem() {
    return g_inputState.mode == INPUTMODE_DIRECTINPUT;
}

}  // namespace

int RefreshInputAcquisition() {
    INPUTSTATE& state = g_inputState;
    if (!UsesInputSystem()) return 0;
    // The cooperative level is set between Unacquire and Acquire, because the input system changes
    // it only on a device that is not acquired.
    const std::uint32_t cooperation = g_windowState.active != 0
                                          ? plat::kCoopExclusive | plat::kCoopForeground
                                          : plat::kCoopNonExclusive | plat::kCoopBackground;
    for (int i = 0; i < state.padCount; ++i) {
        plat::InputDevice* device = state.pads[i].device;
        if (device == nullptr) continue;
        device->Unacquire();
        device->SetCooperativeLevel(g_windowState.mainWindow, cooperation);
        device->Acquire();
    }
    // The keyboard keeps its cooperative level; it is only acquired again.
    if (state.keyboard != nullptr) {
        state.keyboard->Unacquire();
        state.keyboard->Acquire();
    }
    return 0;
}

int RefreshJoypadEffects() {
    INPUTSTATE& state = g_inputState;
    if (!UsesInputSystem()) return 0;
    const bool active = g_windowState.active != 0;
    for (int i = 0; i < state.padCount; ++i) {
        JOYPAD& pad = state.pads[i];
        // An inactive window stops every effect but keeps vibrationRequested, so the effects start
        // again on the first refresh after the window becomes active.
        const std::int32_t vibrating = active ? pad.vibrationRequested : 0;
        // For example, a power of 6000 plays both effects, while 5000 plays only the constant one.
        const std::int32_t periodic = vibrating != 0 && pad.vibrationPower > kPeriodicPowerThreshold ? 1 : 0;
        SetEffectPlaying(pad.constantEffect, &pad.constantPlaying, vibrating != 0 ? 1 : 0);
        SetEffectPlaying(pad.periodicEffect, &pad.periodicPlaying, periodic);
    }
    return 0;
}

int HaltPadVibration(int pad) {
    INPUTSTATE& state = g_inputState;
    const int number = pad & ~kPadNumberIgnoredBit;
    // Pad numbers start at 1; 0, negative numbers and numbers above padCount return 0 with nothing
    // changed.
    if (number < 1 || number > state.padCount) return 0;
    JOYPAD& record = state.pads[number - 1];
    if (record.device == nullptr || record.constantEffect == nullptr || record.vibrationRequested == 0)
        return 0;
    record.vibrationRequested = 0;
    // The power goes back to full, ready for the next request.
    record.vibrationPower = kVibrationPowerFull;
    RefreshJoypadEffects();
    return 0;
}

int UpdatePadVibrationTimers() {
    INPUTSTATE& state = g_inputState;
    if (!UsesInputSystem()) return 0;
    const std::int32_t now = GetMillisecondClock();
    for (int i = 0; i < state.padCount; ++i) {
        JOYPAD& pad = state.pads[i];
        // A negative duration sets no timer: the pad vibrates until it is halted.
        if (pad.device == nullptr || pad.vibrationRequested == 0 || pad.vibrationDuration < 0) continue;
        if (now != pad.vibrationLastUpdate) {
            // A clock that went backwards counts from its new value.
            pad.vibrationElapsed += now > pad.vibrationLastUpdate ? now - pad.vibrationLastUpdate : now;
            pad.vibrationLastUpdate = now;
        }
        // HaltPadVibration takes a pad number starting at 1, hence i + 1.
        if (pad.vibrationElapsed >= pad.vibrationDuration) HaltPadVibration(i + 1);
    }
    // The refresh runs on every call, so the effects also follow activation changes while no timer
    // ends.
    return RefreshJoypadEffects();
}

}  // namespace vorna

int HaltPadVibration(int pad) {
    int result = 0;
    // When SetUpInsteadOfReading returns true, its result is returned and no pad is touched.
    if (vorna::SetUpInsteadOfReading(&result)) return result;
    return vorna::HaltPadVibration(pad);
}
