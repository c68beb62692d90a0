// The joypads: each attached game controller becomes a pad with an axis range of -1000..1000, a dead zone
// of 35 % and, unless force feedback is off, a sine and a constant-force effect for its vibration.
#include <cstring>

#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/log/log.h"
#include "core/string/string_functions.h"
#include "core/window/window_state.h"
#include "platform/input/input_system.h"
#include "platform/os/event.h"

namespace vorna {

namespace {

// Range given to every axis; X and Y must accept it, while failures on the other axes are ignored.
constexpr std::int32_t kAxisMinimum = -1000;
constexpr std::int32_t kAxisMaximum = 1000;
// Dead zone in hundredths of a percent, so 3500 is 35 % of the axis travel.
constexpr std::uint32_t kDeadZone = 3500;
// Envelope and period in microseconds: the sine rises over 0.5 s, fades over 1 s and repeats every
// 1.5 s.
constexpr std::uint32_t kSineAttackUs = 500000;
constexpr std::uint32_t kSineFadeUs = 1000000;
constexpr std::uint32_t kSinePeriodUs = 1500000;
constexpr double kPadSpareDefault = 0.5;

// Both effects act on the X and Y axes with the direction pair {0, 0}.
constexpr std::uint32_t kEffectAxes[] = {plat::kAxisX, plat::kAxisY};
constexpr std::int32_t kEffectDirection[] = {0, 0};
constexpr std::uint32_t kOptionalAxes[] = {plat::kAxisZ, plat::kAxisRx, plat::kAxisRy, plat::kAxisRz};

// Logs the failure, releases the device and goes on with the next one.
int SkipDevice(plat::InputDevice* device, const char* failure) {
    // Returns 1, the same value AddJoypadDevice gives back while it still has room for more
    // devices.
    device->Release();
    WriteLogText(failure);
    return 1;
}

plat::EffectDesc BaseEffect(plat::EffectKind kind, std::uint32_t coordinates) {
    plat::EffectDesc desc{};
    desc.kind = kind;
    // Object offsets plus the caller's coordinate system: polar for the sine, Cartesian for the
    // constant force.
    desc.flags = plat::kEffectObjectOffsets | coordinates;
    // Both effects run until stopped, at full gain and magnitude, with no trigger button.
    desc.durationUs = plat::kInfiniteDuration;
    desc.gain = plat::kEffectGainFull;
    desc.triggerButton = plat::kNoTriggerButton;
    desc.axisCount = 2;
    desc.axes = kEffectAxes;
    desc.direction = kEffectDirection;
    desc.magnitude = plat::kEffectMagnitudeFull;
    return desc;
}

void CreateEffects(JOYPAD& pad, plat::InputDevice* device) {
    static constexpr plat::EffectEnvelope kSineEnvelope{0, kSineAttackUs, 0, kSineFadeUs};
    plat::EffectDesc sine = BaseEffect(plat::EffectKind::Sine, plat::kEffectPolar);
    sine.envelope = &kSineEnvelope;
    sine.periodUs = kSinePeriodUs;
    // The sine's creation result is not checked; only the constant-force result is tested and
    // logged.
    device->CreateEffect(sine, &pad.periodicEffect);
    const plat::EffectDesc constant = BaseEffect(plat::EffectKind::ConstantForce, plat::kEffectCartesian);
    if (!plat::InputSucceeded(device->CreateEffect(constant, &pad.constantEffect))) {
        WriteLogText("周期的エフェクトの作成に失敗しました。\n");
    }
}

void ReleaseEffects(JOYPAD& pad) {
    // Each effect is stopped before it is released; null pointers, such as those left when force
    // feedback is off, are skipped.
    for (plat::InputEffect** effect : {&pad.constantEffect, &pad.periodicEffect}) {
        if (*effect == nullptr) continue;
        (*effect)->Stop();
        (*effect)->Release();
        *effect = nullptr;
    }
}

// 0 when the pad's axes are set; else the device is released and the failure logged (1).
int SetUpAxes(plat::InputDevice* device) {
    // X and Y are required; a failure on either releases the device through SkipDevice, and the
    // pad is not added.
    if (!plat::InputSucceeded(device->SetAxisRange(plat::kAxisX, kAxisMinimum, kAxisMaximum))) {
        return SkipDevice(device, "ジョイパッドデバイスのＸ軸関係の設定に失敗しました\n");
    }
    if (!plat::InputSucceeded(device->SetAxisRange(plat::kAxisY, kAxisMinimum, kAxisMaximum))) {
        return SkipDevice(device, "ジョイパッドデバイスのＹ軸関係の設定に失敗しました\n");
    }
    // Z and the three rotation axes may be absent, so the results of these calls are ignored.
    for (std::uint32_t axis : kOptionalAxes) device->SetAxisRange(axis, kAxisMinimum, kAxisMaximum);
    if (!plat::InputSucceeded(device->SetDeadZone(plat::kAxisX, kDeadZone))) {
        return SkipDevice(device, "ジョイパッドデバイスのＸ軸の無効ゾーンの設定に失敗しました\n");
    }
    if (!plat::InputSucceeded(device->SetDeadZone(plat::kAxisY, kDeadZone))) {
        return SkipDevice(device, "ジョイパッドデバイスのＹ軸の無効ゾーンの設定に失敗しました\n");
    }
    for (std::uint32_t axis : kOptionalAxes) device->SetDeadZone(axis, kDeadZone);
    return 0;
}

void CopyNames(JOYPAD& pad, plat::InputDevice* device) {
    plat::InputDeviceInstance info{};
    device->GetDeviceInfo(&info);
    // Copies at most kPadNameBytes - 1 bytes, one less than the buffer size.
    CopyStringN(pad.instanceName, info.instanceName, kPadNameBytes - 1);
    CopyStringN(pad.productName, info.productName, kPadNameBytes - 1);
    IndentLog();
    WriteLogFormat("デバイスの登録名:%s", pad.instanceName);
    WriteLogFormat("デバイスの製品登録名:%s", pad.productName);
    UnindentLog();
}

// Enumeration callback that hands each game controller to AddJoypadDevice and returns that
// function's result.
int EnumeratedDevice(const plat::InputDeviceInstance& instance, void*) {
    return AddJoypadDevice(instance);
}

}  // namespace

int EnumerateJoypads() {
    INPUTSTATE& state = g_inputState;
    // Works only in DirectInput mode with a system present; otherwise it returns -1 and changes
    // nothing.
    if (state.mode != INPUTMODE_DIRECTINPUT || state.directInput == nullptr) return -1;
    // Existing pads are released first, so each enumeration rebuilds the list from slot 0.
    ReleaseJoypads();
    state.directInput->EnumDevices(plat::InputDeviceKind::GameController, EnumeratedDevice, nullptr);
    return 0;
}

int AddJoypadDevice(const plat::InputDeviceInstance& instance) {
    INPUTSTATE& state = g_inputState;
    // With all kMaxJoypads slots full, a newly found device is ignored and 0 is returned.
    if (state.padCount >= kMaxJoypads) return 0;
    WriteLogText("入力装置を見つけました\n");
    plat::InputDevice* device = nullptr;
    if (!plat::InputSucceeded(state.directInput->CreateDevice(instance, &device))) {
        WriteLogText("入力装置の取得に失敗しました\n");
        return 1;
    }
    // The next free slot is filled in place, but padCount rises only at the end, so a failed
    // device leaves the count unchanged and the next device reuses the slot.
    JOYPAD& pad = state.pads[state.padCount];
    CopyNames(pad, device);
    if (!plat::InputSucceeded(device->SetDataFormat(plat::InputDataFormat::Joystick))) {
        return SkipDevice(device, "ジョイパッドデバイスではありませんでした、又は設定に失敗しました\n");
    }
    // Exclusive foreground, unlike the mouse and keyboard; a failure is only logged and the pad is
    // still added.
    if (!plat::InputSucceeded(device->SetCooperativeLevel(g_windowState.mainWindow,
                                                          plat::kCoopExclusive | plat::kCoopForeground))) {
        WriteLogText("ジョイパッドデバイスの協調レベルの設定に失敗しました\n");
    }
    if (SetUpAxes(device) != 0) return 1;
    if (state.noForceFeedback == 0) CreateEffects(pad, device);
    pad.vibrationRequested = 0;
    pad.vibrationPower = kVibrationPowerFull;
    pad.constantPlaying = 0;
    pad.periodicPlaying = 0;
    pad.spare = kPadSpareDefault;
    auto* event = new plat::Event(plat::Event::Reset::Manual);
    const plat::InputResult notified = device->SetEventNotification(event);
    // As with the keyboard, a polled device is accepted; any other result undoes the effects, the
    // device and the event, and the pad is not added.
    if (notified != plat::kInputOk && notified != plat::kInputPolledDevice) {
        WriteLogText("ジョイパッドイベントのセットアップが失敗しました\n");
        ReleaseEffects(pad);
        device->Release();
        delete event;
        return 1;
    }
    // The result of Acquire is not checked; the pad is added either way.
    device->Acquire();
    pad.device = device;
    pad.event = event;
    pad.inputState = plat::JoystickState{};
    ++state.padCount;
    WriteLogText("ジョイパッドの追加は正常に終了しました\n");
    // Returns 1 while slots remain and 0 once the last one is filled; for example, the 16th
    // addition leaves padCount at 16 and returns 0.
    return state.padCount < kMaxJoypads ? 1 : 0;
}

int ReleaseJoypads() {
    INPUTSTATE& state = g_inputState;
    // Returns -1 only when the layer is not set up; with zero pads it simply returns 0.
    if (state.mode == INPUTMODE_NONE) return -1;
    for (int i = 0; i < state.padCount; ++i) {
        JOYPAD& pad = state.pads[i];
        ReleaseEffects(pad);
        if (pad.device != nullptr) {
            pad.device->SetEventNotification(nullptr);
            pad.device->Release();
        }
        delete pad.event;
        // The slot is reset to zeros so that a later AddJoypadDevice starts from an empty pad.
        pad = JOYPAD{};
    }
    state.padCount = 0;
    return 0;
}

}  // namespace vorna
