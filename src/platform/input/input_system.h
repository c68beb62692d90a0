// The object the engine obtains first and asks for devices: the system keyboard, the system mouse and
// the attached game controllers (SDL joysticks). Two interface generations are offered, 7 and 8; they
// behave alike. Creating one starts SDL's joystick support and the key tracker (key_tracker.h).
#pragma once

#include <cstdint>

#include "platform/input/input_device.h"

namespace plat {

inline constexpr std::uint32_t kInputVersion7 = 0x0700;
inline constexpr std::uint32_t kInputVersion8 = 0x0800;

// Returns non-zero to go on with the next device.
using InputDeviceCallback = int (*)(const InputDeviceInstance& instance, void* context);

class InputSystem {
  public:
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Must come first; the version must match the generation the object was created as.
    InputResult Initialize(void* moduleInstance, std::uint32_t version);
    // Calls back for each attached device of the kind, in the system's order.
    InputResult EnumDevices(InputDeviceKind kind, InputDeviceCallback callback, void* context);
    // A device for an instance EnumDevices reported, or the system keyboard or mouse (their instances are
    // SystemKeyboard() and SystemMouse()).
    InputResult CreateDevice(const InputDeviceInstance& instance, InputDevice** device);
    // Destroys the object; devices made from it stay usable until released. Returns 0.
    std::uint32_t Release();

  private:
    friend InputResult CreateInputSystem(int generation, InputSystem** system);
    explicit InputSystem(int generation) : generation_(generation) {}
    ~InputSystem();

    int generation_;
    bool initialized_ = false;
    bool joysticksStarted_ = false;
};

// generation 7 or 8.
InputResult CreateInputSystem(int generation, InputSystem** system);

const InputDeviceInstance& SystemKeyboard();
const InputDeviceInstance& SystemMouse();

// Test hook: while set, the named step fails as the system's would.
enum class InputFault {
    CreateGeneration7,
    CreateGeneration8,
    Initialize,
    CreateMouse,
    MouseFormat,
    MouseCooperation,
    CreateKeyboard,
    KeyboardFormat,
    KeyboardCooperation,
    KeyboardNotification,
    KeyboardAcquire,
};
void SetInputFault(InputFault fault, bool on);
bool HasInputFault(InputFault fault);

}  // namespace plat
