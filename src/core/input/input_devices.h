// The input layer: keyboard, mouse and up to 16 joypads through the platform's input system, with the
// joystick functions as the fall-back. The start-up sequence sets it up, the pump refreshes the keyboard
// and the vibration timers every pass, activation changes re-acquire the devices, and the end sequence
// releases it. All on the main thread.
#pragma once

#include "platform/input/input_device.h"

namespace vorna {

// 0; -1 when the keyboard's notification cannot be set up. 0 at once when set up already or while a
// set-up runs. A mouse or keyboard device that cannot be made is logged and left out.
int SetUpInputDevices();
// 0.
int ReleaseInputDevices();

// -1 without an input system; else the pads are made again from the attached controllers. 0.
int EnumerateJoypads();
// The enumeration's callback: 1 to go on, 0 once 16 pads exist.
int AddJoypadDevice(const plat::InputDeviceInstance& instance);
// -1 when the layer is not set up; else 0.
int ReleaseJoypads();

// Refreshes the keyboard state at most once per millisecond (the input system's keyboard also when it
// signals a change); pumpFirst pumps the window messages before reading. 1 when refreshed, else 0.
int UpdateKeyboardState(int pumpFirst);
// 1 when the key (DirectInput key code) is down, else 0. Waits while the window is inactive; sets the
// layer up when it is not (and then returns the set-up's result).
int TestKeyDown(int keyCode);

// Activation changes: the pads' cooperation follows the activation, and the devices are re-acquired.
int RefreshInputAcquisition();
// Starts and stops the pads' effects to match the vibration requests (everything stops while inactive).
int RefreshJoypadEffects();
// Pad 1..16 (bit 0x1000 ignored); 0.
int HaltPadVibration(int pad);
// Ends the vibrations whose time is up. Every pump pass.
int UpdatePadVibrationTimers();

// The window procedure's messages 0x46F and 0x470; nothing reads the flags.
int SetInputMessageFlagA();
int ClearInputMessageFlagA();
int SetInputMessageFlagB();
int ClearInputMessageFlagB();

}  // namespace vorna
