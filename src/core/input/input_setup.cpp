// Setting the input layer up and releasing it: the input system of generation 7, else 8, with the mouse,
// the keyboard and the joypads; without either, the joystick functions.
#include "core/activation/activation.h"
#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/lifecycle/message_pump.h"
#include "core/log/log.h"
#include "core/system/clock.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/input/input_system.h"
#include "platform/input/joystick_functions.h"
#include "platform/os/event.h"

namespace vorna {

namespace {

// Number of buffered keyboard events asked for through SetBufferSize; if that call fails, setup
// only logs it and goes on.
constexpr std::uint32_t kKeyboardBufferEntries = 100;
// The mouse and keyboard share this level, non-exclusive and background, so they can be read while
// the window is not in front; joypads use exclusive foreground instead.
constexpr std::uint32_t kBackgroundCooperation = plat::kCoopNonExclusive | plat::kCoopBackground;

// One row of the generation table: the system to create, the version passed to Initialize, the two
// log texts, and whether a failed creation result is logged as a hex code.
struct INPUTSYSTEMATTEMPT {
    int generation;
    std::uint32_t version;
    const char* attempt;
    const char* failure;
    bool logsErrorCode;
};

// Generation 7 first, then 8.
constexpr INPUTSYSTEMATTEMPT kAttempts[] = {
    {7, plat::kInputVersion7, "DirectInput7 の取得中... ", "取得に失敗。\n", true},
    {8, plat::kInputVersion8, "DirectInput8 の取得を試みます...", "取得に失敗。", false},
};

// Creates and initialises an input system; null when either step fails.
plat::InputSystem* ObtainInputSystem(const INPUTSYSTEMATTEMPT& attempt) {
    WriteLogText(attempt.attempt);
    plat::InputSystem* system = nullptr;
    const plat::InputResult created = plat::CreateInputSystem(attempt.generation, &system);
    if (!plat::InputSucceeded(created)) {
        WriteLogText(attempt.failure);
        if (attempt.logsErrorCode) WriteLogFormat("エラーコード 0x%x", static_cast<unsigned>(created));
        return nullptr;
    }
    WriteLogText("成功\n");
    // The indent opened here is closed at once only on the Initialize failure path; on success it
    // stays open and the first UnindentLog in SetUpDirectInputDevices closes it.
    IndentLog();
    WriteLogText("引き続き初期化処理... ");
    if (!plat::InputSucceeded(system->Initialize(g_windowState.moduleInstance, attempt.version))) {
        WriteLogText("初期化に失敗。");
        UnindentLog();
        // The half-made system is released before null is returned, so a failed generation leaves
        // nothing behind and the next row starts afresh.
        system->Release();
        return nullptr;
    }
    WriteLogText("初期化成功\n");
    return system;
}

// True with the input system in the state; false (logged) when neither generation is there.
bool ObtainDirectInput(INPUTSTATE& state) {
    WriteLogText("DirectInput関係初期化処理\n");
    IndentLog();
    // Rows are tried in table order and the first that both creates and initialises is kept, so
    // generation 8 is tried only when 7 fails.
    for (const INPUTSYSTEMATTEMPT& attempt : kAttempts) {
        state.directInput = ObtainInputSystem(attempt);
        if (state.directInput == nullptr) continue;
        // Records which row succeeded by its version; for example, a failed 7 and a working 8
        // leave directInput8 at 1.
        state.directInput8 = attempt.version == plat::kInputVersion8 ? 1 : 0;
        return true;
    }
    WriteLogText("DirectInput を使用しません。\n");
    UnindentLog();
    // This setting survives ClearInputStateKeepingSettings, so every later SetUpInputDevices skips
    // the attempts and goes straight to the joystick functions.
    state.noDirectInput = 1;
    return false;
}

// A device that cannot be made ready is logged and left out; the layer goes on without it (the keyboard
// then goes through the system's key-state table).
void DropDevice(plat::InputDevice** device, const char* failure) {
    WriteLogFormat("%s", failure);
    // The pointer is already null when CreateDevice failed, hence the check; it is then set to
    // null in every case, so later code sees the device as absent.
    if (*device != nullptr) (*device)->Release();
    *device = nullptr;
}

void SetUpMouse(INPUTSTATE& state) {
    WriteLogText("マウスデバイスの初期化... ");
    // A reference into the state, so CreateDevice writes the new device straight into state.mouse
    // and DropDevice can clear it there.
    plat::InputDevice*& mouse = state.mouse;
    if (!plat::InputSucceeded(state.directInput->CreateDevice(plat::SystemMouse(), &mouse))) {
        return DropDevice(&mouse, "マウスデバイスの取得に失敗しました");
    }
    if (!plat::InputSucceeded(mouse->SetDataFormat(plat::InputDataFormat::Mouse))) {
        return DropDevice(&mouse, "マウスデバイスのデータ形式の設定に失敗しました");
    }
    if (!plat::InputSucceeded(mouse->SetCooperativeLevel(g_windowState.mainWindow, kBackgroundCooperation))) {
        return DropDevice(&mouse, "マウスデバイスの協調レベルの設定に失敗しました");
    }
    WriteLogText("成功\n");
}

void ReleaseKeyboard(INPUTSTATE& state) {
    if (state.keyboard != nullptr) {
        state.keyboard->Unacquire();
        // Notification is detached before Release, and the event is deleted only after that, so
        // the device does not keep a pointer to the freed event.
        state.keyboard->SetEventNotification(nullptr);
        state.keyboard->Release();
        state.keyboard = nullptr;
    }
    // This runs even when the keyboard is already null, so an event left over from a failed setup
    // is still freed; deleting null does nothing.
    delete state.keyboardEvent;
    state.keyboardEvent = nullptr;
}

bool AcquireKeyboard(plat::InputDevice* keyboard) {
    // If the first Acquire fails it is tried once more; the keyboard counts as acquired if either
    // call succeeds.
    return plat::InputSucceeded(keyboard->Acquire()) || plat::InputSucceeded(keyboard->Acquire());
}

// 0, or -1 when the keyboard's notification cannot be set up.
int SetUpKeyboard(INPUTSTATE& state) {
    WriteLogText("キーボードデバイスの初期化... ");
    plat::InputDevice*& keyboard = state.keyboard;
    if (!plat::InputSucceeded(state.directInput->CreateDevice(plat::SystemKeyboard(), &keyboard))) {
        DropDevice(&keyboard, "キーボードデバイスの取得に失敗しました");
        // A keyboard that cannot be created, given its format or given its level makes this return
        // 0, so setup still succeeds without it.
        return 0;
    }
    if (!plat::InputSucceeded(keyboard->SetDataFormat(plat::InputDataFormat::Keyboard))) {
        DropDevice(&keyboard, "キーボードデバイスのデータ形式の設定に失敗しました");
        return 0;
    }
    if (!plat::InputSucceeded(
            keyboard->SetCooperativeLevel(g_windowState.mainWindow, kBackgroundCooperation))) {
        DropDevice(&keyboard, "キーボードデバイスの協調レベルの設定に失敗しました");
        return 0;
    }
    if (!plat::InputSucceeded(keyboard->SetBufferSize(kKeyboardBufferEntries))) {
        WriteLogText("キーボードのプロパティ設定に失敗しました\n");
    }
    // Manual-reset event for the device's notification; the state owns it until ReleaseKeyboard or
    // the acquire-failure path deletes it.
    state.keyboardEvent = new plat::Event(plat::Event::Reset::Manual);
    const plat::InputResult notified = keyboard->SetEventNotification(state.keyboardEvent);
    // A polled device is accepted as well as plain success; any other result is the only keyboard
    // failure that makes setup return -1.
    if (notified != plat::kInputOk && notified != plat::kInputPolledDevice) {
        WriteLogText("キーボードイベントのセットアップが失敗しました\n");
        ReleaseKeyboard(state);
        return -1;
    }
    if (!AcquireKeyboard(keyboard)) {
        // The notification is detached and the event freed here, because DropDevice releases only
        // the device.
        keyboard->SetEventNotification(nullptr);
        delete state.keyboardEvent;
        state.keyboardEvent = nullptr;
        DropDevice(&keyboard, "キーボードデバイスの取得に失敗しました");
        return 0;
    }
    WriteLogText("成功\n");
    state.lastKeyboardRefresh = GetMillisecondClock();
    return 0;
}

int SetUpDirectInputDevices(INPUTSTATE& state) {
    // The mode is set before enumeration because EnumerateJoypads returns -1 unless the mode is
    // INPUTMODE_DIRECTINPUT.
    state.mode = INPUTMODE_DIRECTINPUT;
    // Closes the indent that ObtainInputSystem left open on success; the second UnindentLog below
    // closes the one from ObtainDirectInput.
    UnindentLog();
    PumpWindowMessages();
    EnumerateJoypads();
    SetUpMouse(state);
    // With keyboardStateOnly set, no keyboard device is made; only a failed notification setup
    // turns into -1 here.
    if (state.keyboardStateOnly == 0 && SetUpKeyboard(state) != 0) return -1;
    UnindentLog();
    WriteLogText("DirectInput 関連の初期化は正常に終了しました\n");
    return 0;
}

// Without an input system the joypads are counted through the joystick functions.
void SetUpJoystickFunctions(INPUTSTATE& state) {
    IndentLog();
    int count = 0;
    // Stops at the first pad number joyGetDevCapsA rejects, at kMaxJoypads, or at once when the
    // function is not loaded; for example, two answering pads give count 2.
    while (count < kMaxJoypads && g_winApi.joyGetDevCapsA != nullptr) {
        plat::JoyCaps caps{};
        if (g_winApi.joyGetDevCapsA(static_cast<std::uintptr_t>(count), &caps, sizeof caps) !=
            plat::kJoyErrNone) {
            break;
        }
        constexpr std::uint32_t kZAndRudder = plat::JOYCAPS_HASZ | plat::JOYCAPS_HASR;
        // Set to 1 only when both the Z and the rudder flags are present; either flag alone leaves
        // 0.
        state.pads[count].hasZAndRudder = (caps.caps & kZAndRudder) == kZAndRudder ? 1 : 0;
        ++count;
    }
    WriteLogFormat("パッドの数は %d 個です", count);
    UnindentLog();
    state.mode = INPUTMODE_JOYSTICK_FUNCTIONS;
    WriteLogText("入力関連の初期化をしました\n");
    // padCount is set to kMaxJoypads rather than to the number found; that number goes only to the
    // log.
    state.padCount = kMaxJoypads;
}

// With true, both activation hooks point at the refresh functions; with false, both are cleared.
// Setup installs them last and release clears them first.
void InstallActivationHooks(bool installed) {
    g_activationHooks.refreshInputAcquisition = installed ? RefreshInputAcquisition : nullptr;
    g_activationHooks.refreshJoypadEffects = installed ? RefreshJoypadEffects : nullptr;
}

}  // namespace

int SetUpInputDevices() {
    INPUTSTATE& state = g_inputState;
    // Returns 0 and does nothing when the layer is already set up or a setup is under way, so a
    // repeated call has no effect.
    if (state.mode != INPUTMODE_NONE || state.settingUp != 0) return 0;
    // The record is cleared before settingUp is raised; the four settings and the key-to-pad table
    // are carried over.
    ClearInputStateKeepingSettings();
    state.settingUp = 1;
    int result = 0;
    if (state.noDirectInput == 0 && ObtainDirectInput(state)) {
        result = SetUpDirectInputDevices(state);
    } else {
        SetUpJoystickFunctions(state);
    }
    // Runs in both modes, after the devices are made, so pad 1 gets its default keys whichever
    // road was taken.
    SetDefaultKeyToPadTable();
    InstallActivationHooks(true);
    state.settingUp = 0;
    return result;
}

int ReleaseInputDevices() {
    INPUTSTATE& state = g_inputState;
    // Returns 0 and does nothing when the layer was never set up or has already been released.
    if (state.mode == INPUTMODE_NONE) return 0;
    InstallActivationHooks(false);
    if (state.mode == INPUTMODE_JOYSTICK_FUNCTIONS) {
        WriteLogText("入力関連の終了処理... 完了\n");
    } else {
        WriteLogText("DirectInput 関連の終了処理... 完了\n");
        // Joypads go before the keyboard and mouse, and the input system is released last, after
        // every device made from it.
        ReleaseJoypads();
        ReleaseKeyboard(state);
        if (state.mouse != nullptr) {
            state.mouse->Unacquire();
            state.mouse->Release();
            state.mouse = nullptr;
        }
        // This branch is reached only in DirectInput mode, which is set only after
        // ObtainDirectInput has stored a system.
        state.directInput->Release();
    }
    // Cleared in both modes, and mode returns to INPUTMODE_NONE, so a later SetUpInputDevices can
    // run again.
    state.directInput = nullptr;
    state.mode = INPUTMODE_NONE;
    return 0;
}

}  // namespace vorna
