// The input layer's global record: the input system object and its devices, the keyboard state the
// game reads, the joypads with their vibration, and the key-to-pad table.
#pragma once

#include <cstdint>

#include "platform/input/input_device.h"

namespace plat {
class InputSystem;
class Event;
}  // namespace plat

namespace vorna {

inline constexpr int kMaxJoypads = 16;
inline constexpr int kKeyStateBytes = 256;
inline constexpr int kPadInputsPerPad = 32;
inline constexpr int kPadNameBytes = 260;
inline constexpr std::int32_t kVibrationPowerFull = 10000;

// Which road the layer runs on.
inline constexpr std::int32_t INPUTMODE_NONE = 0;                // not set up
inline constexpr std::int32_t INPUTMODE_JOYSTICK_FUNCTIONS = 1;  // no input system; pads by number
inline constexpr std::int32_t INPUTMODE_DIRECTINPUT = 2;

struct JOYPAD {
    plat::InputDevice* device;
    plat::InputEffect* constantEffect;
    plat::InputEffect* periodicEffect;
    plat::Event* event;  // manual reset, for device notification
    plat::JoystickState inputState;
    std::int32_t hasZAndRudder;  // joystick-function mode
    std::int32_t vibrationRequested;
    std::int32_t vibrationPower;     // 0..10000
    std::int32_t vibrationDuration;  // ms; negative until stopped
    std::int32_t vibrationElapsed;
    std::int32_t vibrationLastUpdate;
    std::int32_t constantPlaying;
    std::int32_t periodicPlaying;
    char instanceName[kPadNameBytes];
    char productName[kPadNameBytes];
    double spare;
};

// One pad input driven by up to two keys (DirectInput key codes, -1 for none).
struct KEYTOPADENTRY {
    std::int32_t keys[2];
    std::int32_t extra[2];
};

struct INPUTSTATE {
    // Settings; nothing in this program changes them.
    std::int32_t noDirectInput;
    std::int32_t directInputKeyboardOnNewSystems;
    std::int32_t noForceFeedback;
    std::int32_t keyboardStateOnly;

    std::int32_t mode;  // INPUTMODE_*
    plat::InputSystem* directInput;
    std::int32_t directInput8;
    plat::InputDevice* mouse;
    plat::InputDevice* keyboard;
    plat::Event* keyboardEvent;
    std::int32_t lastKeyboardRefresh;       // millisecond clock
    std::uint8_t keyState[kKeyStateBytes];  // by DirectInput key code; high bit down

    // Kept for completeness; nothing reads them.
    std::int32_t mouseLeft;
    std::int32_t mouseRight;
    std::int32_t mouseMiddle;
    std::int32_t mouseButtonsTaken;
    std::uint8_t rightShift;

    std::int32_t padCount;
    JOYPAD pads[kMaxJoypads];
    KEYTOPADENTRY keyToPad[kMaxJoypads][kPadInputsPerPad];
    std::int32_t keyToPadDefaultsSet;

    std::int32_t settingUp;
    std::int32_t refreshing;
    std::int32_t messageFlagA;
    std::int32_t messageFlagB;
};

extern INPUTSTATE g_inputState;

// Clears the record but for the settings and the key-to-pad table.
void ClearInputStateKeepingSettings();
// Gives pad 1 its default keys, once.
void SetDefaultKeyToPadTable();

}  // namespace vorna
