// Inside the input layer: the device kinds an InputSystem makes.
#pragma once

#include "platform/input/input_device.h"

namespace plat::detail {

InputDevice* MakeKeyboardDevice(const InputDeviceInstance& instance);
InputDevice* MakeMouseDevice(const InputDeviceInstance& instance);
// Null when the controller is no longer attached.
InputDevice* MakeJoystickDevice(const InputDeviceInstance& instance);

}  // namespace plat::detail
