// A game controller as a device: an SDL joystick whose axes are scaled to the ranges and dead zones the
// owner set, whose hats are points of view and whose force-feedback effects become its rumble.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/input/rumble.h"
#include "platform/input/system_devices.h"

namespace plat {

namespace {

// These are the first eight 32-bit fields of JoystickState, so an axis offset divided by 4 indexes
// both this table and the record.
constexpr int kStateAxes = 8;  // x, y, z, rx, ry, rz and two sliders, in JoystickState order
constexpr int kMaxHats = 4;
constexpr int kMaxButtons = 32;
constexpr double kSdlAxisMax = 32767.0;
// Without a range set, an axis reports 0..65535 as the system's default.
constexpr std::int32_t kDefaultRangeMax = 0xFFFF;
// Hat directions are 45 degrees apart, which is 4500 hundredths per step; left-up is 7 × 4500 =
// 31500.
constexpr std::uint32_t kCentidegreesPerStep = 4500;

struct AxisSetting {
    std::int32_t minimum = 0;
    // Every axis starts at 0..65535 with no dead zone.
    std::int32_t maximum = kDefaultRangeMax;
    std::uint32_t deadZone = 0;
};

int AxisIndex(std::uint32_t axisOffset) {
    // Only 4-byte-aligned offsets among the eight axis fields are accepted: kAxisRx (12) gives 3,
    // the second slider (28) gives 7, and 32 (pov) gives -1.
    if (axisOffset % sizeof(std::int32_t) != 0) return -1;
    const int index = static_cast<int>(axisOffset / sizeof(std::int32_t));
    return index < kStateAxes ? index : -1;
}

// The dead zone reads as the centre, and the rest of the travel is spread over the whole half range, so
// the value does not jump at the dead zone's edge.
std::int32_t ScaleAxis(Sint16 raw, const AxisSetting& setting) {
    // Example with the default range and dead zone 2000: raw 16384 gives normal ≈ 0.5, travel (0.5
    // − 0.2) / 0.8 ≈ 0.375, then 32767.5 + 0.375 × 32767.5 ≈ 45056. Raw −32768 clamps to −1 and
    // reaches the minimum exactly.
    const double normal = std::clamp(raw / kSdlAxisMax, -1.0, 1.0);
    const double deadZone = std::min(setting.deadZone, kDeadZoneFull) / static_cast<double>(kDeadZoneFull);
    double travel = 0.0;
    // A full dead zone makes every reading the centre and avoids dividing by zero.
    if (std::fabs(normal) > deadZone && deadZone < 1.0) {
        travel = std::copysign((std::fabs(normal) - deadZone) / (1.0 - deadZone), normal);
    }
    const double centre = (static_cast<double>(setting.minimum) + setting.maximum) / 2.0;
    const double half = (static_cast<double>(setting.maximum) - setting.minimum) / 2.0;
    return static_cast<std::int32_t>(std::lround(centre + travel * half));
}

std::uint32_t PointOfView(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return kCentidegreesPerStep;
        case SDL_HAT_RIGHT:
            return 2 * kCentidegreesPerStep;
        case SDL_HAT_RIGHTDOWN:
            return 3 * kCentidegreesPerStep;
        case SDL_HAT_DOWN:
            return 4 * kCentidegreesPerStep;
        case SDL_HAT_LEFTDOWN:
            return 5 * kCentidegreesPerStep;
        case SDL_HAT_LEFT:
            return 6 * kCentidegreesPerStep;
        case SDL_HAT_LEFTUP:
            return 7 * kCentidegreesPerStep;
        default:
            return kPovCentred;
    }
}

class JoystickDevice final : public InputDevice {
  public:
    JoystickDevice(const InputDeviceInstance& instance, SDL_Joystick* joystick)
        : InputDevice(instance),
          joystick_(joystick),
          mixer_(std::make_shared<detail::RumbleMixer>(joystick)) {}

    InputResult SetDataFormat(InputDataFormat format) override {
        // The format cannot change while acquired, so the record size stays fixed for a reader.
        if (format != InputDataFormat::Joystick || IsAcquired()) return kInputErrInvalidParam;
        MarkFormatSet();
        return kInputOk;
    }

    InputResult SetAxisRange(std::uint32_t axis, std::int32_t minimum, std::int32_t maximum) override {
        const int index = AxisIndex(axis);
        if (index < 0 || minimum >= maximum) return kInputErrInvalidParam;
        // An offset that is valid in the record but past the controller's axis count is refused as
        // unsupported.
        if (index >= SDL_JoystickNumAxes(joystick_)) return kInputErrUnsupported;
        axes_[static_cast<std::size_t>(index)].minimum = minimum;
        axes_[static_cast<std::size_t>(index)].maximum = maximum;
        return kInputOk;
    }

    InputResult SetDeadZone(std::uint32_t axis, std::uint32_t deadZone) override {
        const int index = AxisIndex(axis);
        if (index < 0 || deadZone > kDeadZoneFull) return kInputErrInvalidParam;
        if (index >= SDL_JoystickNumAxes(joystick_)) return kInputErrUnsupported;
        axes_[static_cast<std::size_t>(index)].deadZone = deadZone;
        return kInputOk;
    }

    InputResult CreateEffect(const EffectDesc& desc, InputEffect** effect) override {
        if (effect == nullptr) return kInputErrInvalidParam;
        *effect = nullptr;
        // Every effect made here shares this device's mixer_.
        if (SDL_JoystickHasRumble(joystick_) != SDL_TRUE) return kInputErrUnsupported;
        *effect = detail::MakeRumbleEffect(mixer_, desc);
        return kInputOk;
    }

    InputResult Poll() override {
        if (!IsAcquired()) return kInputErrNotAcquired;
        // SDL_JoystickUpdate refreshes the state of every open joystick, not only this one.
        SDL_JoystickUpdate();
        return SDL_JoystickGetAttached(joystick_) == SDL_TRUE ? kInputOk : kInputErrDeviceLost;
    }

    InputResult GetDeviceState(std::uint32_t bytes, void* state) override {
        if (state == nullptr || bytes != sizeof(JoystickState)) return kInputErrInvalidParam;
        if (!IsAcquired()) return kInputErrNotAcquired;
        if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return kInputErrDeviceLost;
        JoystickState pad{};
        std::int32_t axisValues[kStateAxes] = {};
        // Missing axes stay 0, and missing hats read as centred. Axes past eight, hats past four
        // and buttons past 32 are not read.
        const int axes = std::min(SDL_JoystickNumAxes(joystick_), kStateAxes);
        for (int i = 0; i < axes; ++i) {
            axisValues[i] = ScaleAxis(SDL_JoystickGetAxis(joystick_, i), axes_[static_cast<std::size_t>(i)]);
        }
        // x .. the sliders lie in a row from the record's start.
        std::memcpy(&pad, axisValues, sizeof axisValues);
        const int hats = SDL_JoystickNumHats(joystick_);
        for (int i = 0; i < kMaxHats; ++i)
            pad.pov[i] = i < hats ? PointOfView(SDL_JoystickGetHat(joystick_, i)) : kPovCentred;
        const int buttons = std::min(SDL_JoystickNumButtons(joystick_), kMaxButtons);
        for (int i = 0; i < buttons; ++i)
            pad.buttons[i] = SDL_JoystickGetButton(joystick_, i) != 0 ? 0x80 : 0;
        std::memcpy(state, &pad, sizeof pad);
        return kInputOk;
    }

    std::uint32_t Release() override {
        // The mixer is detached before the joystick closes, because effects share the mixer and
        // may outlive the device.
        mixer_->Detach();
        SDL_JoystickClose(joystick_);
        // This balances the subsystem reference taken in MakeJoystickDevice.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return InputDevice::Release();
    }

  private:
    SDL_Joystick* joystick_;
    std::shared_ptr<detail::RumbleMixer> mixer_;
    std::array<AxisSetting, kStateAxes> axes_{};
};

// Maps an instance ID to its current device index, or -1 once the controller is gone.
int DeviceIndexOf(SDL_JoystickID id) {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

}  // namespace

namespace detail {

InputDevice* MakeJoystickDevice(const InputDeviceInstance& instance) {
    // Each device takes its own joystick subsystem reference, which is released here on failure or
    // in Release.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    const int index = DeviceIndexOf(instance.id);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (joystick == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return nullptr;
    }
    return new JoystickDevice(instance, joystick);
}

}  // namespace detail

}  // namespace plat
