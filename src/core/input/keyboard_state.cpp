// The keyboard state the game reads once a frame: from the system's key-state table translated into
// DirectInput key codes, or from the input system's keyboard device.
#include <vorna.h>

#include <cstring>

#include "core/input/input_access.h"
#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/input/virtual_key_table.h"
#include "core/lifecycle/message_pump.h"
#include "core/system/clock.h"
#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "core/window/window_state.h"
#include "platform/input/key_tracker.h"
#include "platform/input/virtual_keys.h"
#include "platform/os/event.h"
#include "platform/os/thread.h"

namespace vorna {

namespace {

// Only the key-down bit of the state byte counts, so the result is always 0 or 1.
int IsDown(std::uint8_t byte) {
    return (byte & plat::kKeyDownBit) != 0 ? 1 : 0;
}

// The system's key-state table is read whenever the input system's keyboard may not be used:
// another input mode, the input system turned off, keyboard-state-only set, no keyboard device, or
// a system version above OSVER_WINXP without the flag that keeps the device in use there.
bool UsesKeyStateTable(const INPUTSTATE& state) {
    return state.mode != INPUTMODE_DIRECTINPUT || state.noDirectInput != 0 || state.keyboardStateOnly != 0 ||
           state.keyboard == nullptr ||
           (g_systemInfo.osVersionCode > OSVER_WINXP && state.directInputKeyboardOnNewSystems == 0);
}

// The pump may report that the program quits; the refresh is then dropped.
bool PumpBeforeReading(int pumpFirst) {
    // With pumpFirst at 0 nothing is pumped, and the read always goes ahead.
    return pumpFirst == 0 || PumpWindowMessages() == 0;
}

int RefreshFromKeyStateTable(INPUTSTATE& state, int pumpFirst) {
    // Only the main thread refreshes from the table; any other thread gets 0 and the previous
    // state.
    if (plat::CurrentThreadId() != g_windowState.mainThreadId) return 0;
    const std::int32_t now = GetMillisecondClock();
    // There is at most one refresh per clock tick. The tick is stored before the pump, so a
    // refresh dropped by a quit still uses up that tick.
    if (now == state.lastKeyboardRefresh) return 0;
    state.lastKeyboardRefresh = now;
    if (!PumpBeforeReading(pumpFirst)) return 0;
    std::uint8_t virtualKeys[plat::kKeyTableSize];
    plat::GetKeyboardState(virtualKeys);
    // Keys absent from the join table read as up. Each row copies the whole byte, so IsDown later
    // tests the same down bit.
    std::memset(state.keyState, 0, sizeof state.keyState);
    for (const VIRTUALKEYROW& row : VirtualKeyTable())
        state.keyState[row.directInputKey] = virtualKeys[row.virtualKey];
    state.mouseLeft = IsDown(virtualKeys[plat::VK_LBUTTON]);
    state.mouseRight = IsDown(virtualKeys[plat::VK_RBUTTON]);
    state.mouseMiddle = IsDown(virtualKeys[plat::VK_MBUTTON]);
    // The mouse buttons come from the same snapshot of the table.
    state.mouseButtonsTaken = 1;
    return 1;
}

int RefreshFromKeyboardDevice(INPUTSTATE& state, int pumpFirst) {
    const std::int32_t now = GetMillisecondClock();
    // Wait(0) only polls the device's event; when it is signalled, new data is let through even
    // within the same tick.
    const bool signalled = state.keyboardEvent != nullptr && state.keyboardEvent->Wait(0);
    if (now == state.lastKeyboardRefresh && !signalled) return 0;
    if (!PumpBeforeReading(pumpFirst) || state.keyboard == nullptr) return 0;
    // A failed read leaves the previous state.
    std::uint8_t keys[kKeyStateBytes];
    // A failed read may mean the device was lost, so it is acquired again and read once more; a
    // second failure returns 0 and leaves keyState unchanged.
    if (!plat::InputSucceeded(state.keyboard->GetDeviceState(sizeof keys, keys))) {
        state.keyboard->Acquire();
        if (!plat::InputSucceeded(state.keyboard->GetDeviceState(sizeof keys, keys))) return 0;
    }
    std::memcpy(state.keyState, keys, sizeof keys);
    // Unlike the table path, the tick is stored only after a successful read, so a failed read is
    // tried again on the next call within the same tick.
    state.lastKeyboardRefresh = now;
    if (signalled) state.keyboardEvent->Clear();
    std::uint8_t virtualKeys[plat::kKeyTableSize];
    plat::GetKeyboardState(virtualKeys);
    // Right Shift is taken from the system table on this path too, as the raw byte.
    state.rightShift = virtualKeys[plat::VK_RSHIFT];
    return 1;
}

}  // namespace

int UpdateKeyboardState(int pumpFirst) {
    INPUTSTATE& state = g_inputState;
    // A refresh reached again while one is running, for example through the pump, returns 0 at
    // once instead of nesting.
    if (state.refreshing != 0) return 0;
    state.refreshing = 1;
    const int refreshed = UsesKeyStateTable(state) ? RefreshFromKeyStateTable(state, pumpFirst)
                                                   : RefreshFromKeyboardDevice(state, pumpFirst);
    state.refreshing = 0;
    return refreshed;
}

int TestKeyDown(int keyCode) {
    int result = 0;
    // When SetUpInsteadOfReading returns true, the result it set is returned and no key is read.
    if (SetUpInsteadOfReading(&result)) return result;
    UpdateKeyboardState(1);
    // Codes out of range read as up, but only after the refresh has run.
    if (keyCode < 0 || keyCode >= kKeyStateBytes) return 0;
    return IsDown(g_inputState.keyState[keyCode]);
}

}  // namespace vorna

int GetAllKeyStates(char* states) {
    if (states == nullptr) return -1;
    // A call that reads nothing leaves no stale bytes behind: the caller sees every key up.
    std::memset(states, 0, vorna::kKeyStateBytes);
    int result = 0;
    if (vorna::SetUpInsteadOfReading(&result)) return result;
    vorna::UpdateKeyboardState(1);
    for (int i = 0; i < vorna::kKeyStateBytes; ++i)
        states[i] = static_cast<char>(vorna::IsDown(vorna::g_inputState.keyState[i]));
    return 0;
}

// The exported entry forwards to the engine's TestKeyDown.
int TestKeyDown(int keyCode) {
    return vorna::TestKeyDown(keyCode);
}
