// The system mouse as a device: its state is the motion since the previous read (from the key tracker's
// running totals) and the buttons.
#include <cstring>

#include "platform/input/input_system.h"
#include "platform/input/key_tracker.h"
#include "platform/input/system_devices.h"

namespace plat {

namespace {

// Narrows the 64-bit difference to 32 bits. Now 500 and before 380 gives 120.
std::int32_t Difference(std::int64_t now, std::int64_t before) {
    return static_cast<std::int32_t>(now - before);
}

// Acquire snapshots the tracker's running totals. Each GetDeviceState reports motion and wheel
// since the previous read (or since acquisition) and moves the snapshot forward. Buttons are
// reported as they are now, not as a change.
class MouseDevice final : public InputDevice {
  public:
    explicit MouseDevice(const InputDeviceInstance& instance) : InputDevice(instance) {}

    InputResult SetDataFormat(InputDataFormat format) override {
        if (HasInputFault(InputFault::MouseFormat)) return kInputErrUnsupported;
        // Only the mouse format is accepted, and the format cannot change while the device is
        // acquired.
        if (format != InputDataFormat::Mouse || IsAcquired()) return kInputErrInvalidParam;
        MarkFormatSet();
        return kInputOk;
    }

    InputResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags) override {
        if (HasInputFault(InputFault::MouseCooperation)) return kInputErrUnsupported;
        return InputDevice::SetCooperativeLevel(window, flags);
    }

    // Motion counts from the moment of acquisition.
    InputResult Acquire() override {
        const InputResult result = InputDevice::Acquire();
        // The snapshot is taken only when acquisition succeeds, so motion before it is never
        // reported.
        if (InputSucceeded(result)) lastRead_ = ReadMouseTotals();
        return result;
    }

    InputResult GetDeviceState(std::uint32_t bytes, void* state) override {
        // The caller's buffer must be exactly sizeof(MouseState) bytes.
        if (state == nullptr || bytes != sizeof(MouseState)) return kInputErrInvalidParam;
        if (!IsAcquired()) return kInputErrNotAcquired;
        const MouseTotals now = ReadMouseTotals();
        MouseState mouse{};
        mouse.x = Difference(now.x, lastRead_.x);
        mouse.y = Difference(now.y, lastRead_.y);
        // z is the wheel change in the tracker's units, 120 per notch.
        mouse.z = Difference(now.wheel, lastRead_.wheel);
        std::memcpy(mouse.buttons, now.buttons, sizeof mouse.buttons);
        // Moving the snapshot means two reads with no motion in between return zero motion the
        // second time.
        lastRead_ = now;
        std::memcpy(state, &mouse, sizeof mouse);
        return kInputOk;
    }

  private:
    MouseTotals lastRead_{};
};

}  // namespace

namespace detail {

InputDevice* MakeMouseDevice(const InputDeviceInstance& instance) {
    return new MouseDevice(instance);
}

}  // namespace detail

}  // namespace plat
