/*
 * Creates the InputSystem, reports the system keyboard and mouse as fixed instances and SDL's
 * joysticks as game controllers, and passes each instance to the maker for its device kind.
 * Initialize must come before EnumDevices and CreateDevice. It starts SDL's joystick subsystem and
 * the key tracking, and it records whether joysticks started; that decides whether controllers are
 * enumerated and whether the destructor quits the subsystem. A process-wide set of fault bits lets
 * tests make chosen steps fail.
 */
#include "platform/input/input_system.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/input/key_tracker.h"
#include "platform/input/system_devices.h"
#include "platform/os/text_codec.h"

namespace plat {

namespace {

// There is one bit per InputFault, changed with atomic or/and so that toggling one fault never
// loses a concurrent change to another.
std::atomic<std::uint32_t> g_faults{0};

std::uint32_t FaultBit(InputFault fault) {
    // The bit is the enumerator's position; for example Initialize, the third, is bit 2 (value 4).
    return 1u << static_cast<int>(fault);
}

InputDeviceInstance NamedInstance(std::int32_t id, InputDeviceKind kind, const char* name) {
    InputDeviceInstance instance{};
    instance.id = id;
    instance.kind = kind;
    // The record is zero-initialised and at most 259 bytes are copied, so the last byte stays NUL.
    std::strncpy(instance.instanceName, name, kDeviceNameBytes - 1);
    std::strncpy(instance.productName, name, kDeviceNameBytes - 1);
    return instance;
}

// Names come from SDL in UTF-8 and go out in the system's code page.
void CopySystemName(char* out, const char* utf8) {
    const std::string name = FromUtf8(kCodePageSystemDefault, utf8 != nullptr ? utf8 : "");
    std::strncpy(out, name.c_str(), kDeviceNameBytes - 1);
    // The explicit terminator covers a converted name of 260 bytes or more, which strncpy leaves
    // unterminated.
    out[kDeviceNameBytes - 1] = '\0';
}

InputResult EnumerateControllers(InputDeviceCallback callback, void* context) {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        InputDeviceInstance instance{};
        // Controllers are named by instance ID, not index, so CreateDevice can find them again. A
        // negative ID is SDL's failure value and is skipped.
        instance.id = SDL_JoystickGetDeviceInstanceID(i);
        instance.kind = InputDeviceKind::GameController;
        if (instance.id < 0) continue;
        CopySystemName(instance.instanceName, SDL_JoystickNameForIndex(i));
        CopySystemName(instance.productName, SDL_JoystickNameForIndex(i));
        // A callback returning 0 stops the loop; the result is kInputOk either way.
        if (callback(instance, context) == 0) break;
    }
    return kInputOk;
}

}  // namespace

const InputDeviceInstance& SystemKeyboard() {
    static const InputDeviceInstance keyboard = NamedInstance(-1, InputDeviceKind::Keyboard, "Keyboard");
    return keyboard;
}

const InputDeviceInstance& SystemMouse() {
    static const InputDeviceInstance mouse = NamedInstance(-1, InputDeviceKind::Mouse, "Mouse");
    return mouse;
}

void SetInputFault(InputFault fault, bool on) {
    if (on) {
        g_faults.fetch_or(FaultBit(fault));
    } else {
        g_faults.fetch_and(~FaultBit(fault));
    }
}

bool HasInputFault(InputFault fault) {
    return (g_faults.load() & FaultBit(fault)) != 0;
}

InputResult CreateInputSystem(int generation, InputSystem** system) {
    if (system == nullptr) return kInputErrInvalidParam;
    *system = nullptr;
    // Any other generation leaves *system null.
    if (generation != 7 && generation != 8) return kInputErrNoInterface;
    if (HasInputFault(generation == 7 ? InputFault::CreateGeneration7 : InputFault::CreateGeneration8)) {
        return kInputErrNoInterface;
    }
    *system = new InputSystem(generation);
    return kInputOk;
}

InputSystem::~InputSystem() {
    // This releases only the joystick subsystem reference taken in Initialize; each joystick
    // device holds its own.
    if (joysticksStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

InputResult InputSystem::Initialize(void*, std::uint32_t version) {
    // A repeated Initialize succeeds without checking the version.
    if (initialized_) return kInputOk;
    // For example, an object created as generation 8 accepts only 0x0800.
    const std::uint32_t expected = generation_ == 7 ? kInputVersion7 : kInputVersion8;
    if (version != expected || HasInputFault(InputFault::Initialize)) return kInputErrNotInitialized;
    // Controllers are read whether the window has the focus or not: which of the two a device serves is
    // its owner's choice, made through its cooperation level. Without joystick support the keyboard and
    // mouse still work; the controllers are simply not seen.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A failed joystick start is not an error; controllers are then simply not enumerated.
    joysticksStarted_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    StartKeyTracking();
    initialized_ = true;
    return kInputOk;
}

InputResult InputSystem::EnumDevices(InputDeviceKind kind, InputDeviceCallback callback, void* context) {
    if (!initialized_) return kInputErrNotInitialized;
    if (callback == nullptr) return kInputErrInvalidParam;
    switch (kind) {
        case InputDeviceKind::Keyboard:
            // Each of these reports one device and ignores the callback's result.
            callback(SystemKeyboard(), context);
            return kInputOk;
        case InputDeviceKind::Mouse:
            callback(SystemMouse(), context);
            return kInputOk;
        case InputDeviceKind::GameController:
            return joysticksStarted_ ? EnumerateControllers(callback, context) : kInputOk;
    }
    return kInputErrInvalidParam;
}

InputResult InputSystem::CreateDevice(const InputDeviceInstance& instance, InputDevice** device) {
    if (device == nullptr) return kInputErrInvalidParam;
    *device = nullptr;
    if (!initialized_) return kInputErrNotInitialized;
    switch (instance.kind) {
        case InputDeviceKind::Keyboard:
            if (HasInputFault(InputFault::CreateKeyboard)) return kInputErrNoInterface;
            *device = detail::MakeKeyboardDevice(instance);
            break;
        case InputDeviceKind::Mouse:
            if (HasInputFault(InputFault::CreateMouse)) return kInputErrNoInterface;
            *device = detail::MakeMouseDevice(instance);
            break;
        case InputDeviceKind::GameController:
            *device = detail::MakeJoystickDevice(instance);
            break;
    }
    // A null from a maker, such as a controller unplugged since enumeration, becomes
    // kInputErrDeviceLost.
    return *device != nullptr ? kInputOk : kInputErrDeviceLost;
}

// The object deletes itself, so the pointer is dead after this call.
std::uint32_t InputSystem::Release() {
    delete this;
    return 0;
}

}  // namespace plat
