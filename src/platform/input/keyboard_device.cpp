// The system keyboard as a device: its state is the key tracker's table by DirectInput key code, and its
// notification event is set by every key change.
#include <cstring>

#include "platform/input/input_system.h"
#include "platform/input/key_tracker.h"
#include "platform/input/system_devices.h"

namespace plat {

namespace {

// The keyboard as a device. When HasInputFault reports the matching fault, each override fails
// with that fault's code before making any other check. Otherwise it applies the keyboard's own
// rules, then defers to InputDevice.
class KeyboardDevice final : public InputDevice {
  public:
    explicit KeyboardDevice(const InputDeviceInstance& instance) : InputDevice(instance) {}

    InputResult SetDataFormat(InputDataFormat format) override {
        if (HasInputFault(InputFault::KeyboardFormat)) return kInputErrUnsupported;
        // Only the keyboard format is accepted, and the format cannot change while the device is
        // acquired.
        if (format != InputDataFormat::Keyboard || IsAcquired()) return kInputErrInvalidParam;
        MarkFormatSet();
        return kInputOk;
    }

    InputResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags) override {
        if (HasInputFault(InputFault::KeyboardCooperation)) return kInputErrUnsupported;
        return InputDevice::SetCooperativeLevel(window, flags);
    }

    InputResult Acquire() override {
        if (HasInputFault(InputFault::KeyboardAcquire)) return kInputErrNotAcquired;
        return InputDevice::Acquire();
    }

    InputResult SetEventNotification(Event* event) override {
        if (HasInputFault(InputFault::KeyboardNotification)) return kInputErrUnsupported;
        // The old event is unregistered before the new one is added, so the tracker sets at most
        // this device's current event. A null argument only unregisters.
        if (IsAcquired()) return kInputErrInvalidParam;
        if (event_ != nullptr) RemoveInputChangeEvent(event_);
        event_ = event;
        if (event_ != nullptr) AddInputChangeEvent(event_);
        return kInputOk;
    }

    InputResult GetDeviceState(std::uint32_t bytes, void* state) override {
        // The caller's buffer must be exactly kKeyboardStateBytes long.
        if (state == nullptr || bytes != kKeyboardStateBytes) return kInputErrInvalidParam;
        if (!IsAcquired()) return kInputErrNotAcquired;
        // Reads zeros (every key up) if nothing has started key tracking yet.
        ReadDirectInputKeys(static_cast<std::uint8_t*>(state));
        return kInputOk;
    }

    std::uint32_t Release() override {
        // The event is unregistered first, so the tracker stops setting it once the device is
        // released.
        if (event_ != nullptr) RemoveInputChangeEvent(event_);
        event_ = nullptr;
        return InputDevice::Release();
    }

  private:
    Event* event_ = nullptr;
};

}  // namespace

namespace detail {

// A new device is allocated on each call.
InputDevice* MakeKeyboardDevice(const InputDeviceInstance& instance) {
    return new KeyboardDevice(instance);
}

}  // namespace detail

}  // namespace plat
