// Keyboard, mouse and game-controller devices shaped as the engine expects of DirectInput: a device is
// given a data format and a cooperation level, acquired, and then read as a whole state record; game
// controllers take axis ranges and dead zones and play force-feedback effects, which become the
// controller's rumble. Devices come from an InputSystem (input_system.h).
//
// Results: kInputOk (0) and kInputPolledDevice (1) are success; the kInputErr* codes are negative.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

class Event;

using InputResult = std::int32_t;
inline constexpr InputResult kInputOk = 0;
// Success of SetEventNotification for a device whose changes must be polled (no notification follows).
inline constexpr InputResult kInputPolledDevice = 1;
inline constexpr InputResult kInputErrInvalidParam = -1;
inline constexpr InputResult kInputErrNotAcquired = -2;
inline constexpr InputResult kInputErrUnsupported = -3;
inline constexpr InputResult kInputErrNotInitialized = -4;
inline constexpr InputResult kInputErrDeviceLost = -5;
inline constexpr InputResult kInputErrNoInterface = -6;

constexpr bool InputSucceeded(InputResult result) {
    return result >= 0;
}

enum class InputDeviceKind { Keyboard, Mouse, GameController };
enum class InputDataFormat { Keyboard, Mouse, Joystick };

// Cooperation flags.
inline constexpr std::uint32_t kCoopExclusive = 0x1;
inline constexpr std::uint32_t kCoopNonExclusive = 0x2;
inline constexpr std::uint32_t kCoopForeground = 0x4;
inline constexpr std::uint32_t kCoopBackground = 0x8;

inline constexpr int kDeviceNameBytes = 260;

struct InputDeviceInstance {
    std::int32_t id;  // the system's instance of the device (-1 for the system keyboard and mouse)
    InputDeviceKind kind;
    char instanceName[kDeviceNameBytes];  // in the system's code page
    char productName[kDeviceNameBytes];
};

// The keyboard's state is 256 bytes by DirectInput key code.
inline constexpr std::uint32_t kKeyboardStateBytes = 256;

struct MouseState {
    std::int32_t x, y, z;  // motion since the last read; z is the wheel (120 per notch)
    std::uint8_t buttons[4];
};

struct JoystickState {
    std::int32_t x, y, z;
    std::int32_t rx, ry, rz;
    std::int32_t sliders[2];
    std::uint32_t pov[4];  // hundredths of a degree clockwise from up; kPovCentred when centred
    std::uint8_t buttons[32];
};
static_assert(sizeof(JoystickState) == 80);

inline constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;

// Axes are named by their offset in JoystickState.
inline constexpr std::uint32_t kAxisX = offsetof(JoystickState, x);
inline constexpr std::uint32_t kAxisY = offsetof(JoystickState, y);
inline constexpr std::uint32_t kAxisZ = offsetof(JoystickState, z);
inline constexpr std::uint32_t kAxisRx = offsetof(JoystickState, rx);
inline constexpr std::uint32_t kAxisRy = offsetof(JoystickState, ry);
inline constexpr std::uint32_t kAxisRz = offsetof(JoystickState, rz);

// Dead zones are in ten-thousandths of the axis's half range.
inline constexpr std::uint32_t kDeadZoneFull = 10000;

// Force feedback.
enum class EffectKind { ConstantForce, Sine };

inline constexpr std::uint32_t kEffectObjectOffsets = 0x2;
inline constexpr std::uint32_t kEffectCartesian = 0x10;
inline constexpr std::uint32_t kEffectPolar = 0x20;
inline constexpr std::uint32_t kInfiniteDuration = 0xFFFFFFFFu;
inline constexpr std::uint32_t kNoTriggerButton = 0xFFFFFFFFu;
inline constexpr std::uint32_t kEffectGainFull = 10000;
inline constexpr std::int32_t kEffectMagnitudeFull = 10000;

struct EffectEnvelope {
    std::uint32_t attackLevel;
    std::uint32_t attackTimeUs;
    std::uint32_t fadeLevel;
    std::uint32_t fadeTimeUs;
};

struct EffectDesc {
    EffectKind kind;
    std::uint32_t flags;
    std::uint32_t durationUs;  // kInfiniteDuration plays until stopped
    std::uint32_t gain;        // 0..kEffectGainFull
    std::uint32_t triggerButton;
    std::uint32_t axisCount;
    const std::uint32_t* axes;       // axis offsets
    const std::int32_t* direction;   // axisCount values
    const EffectEnvelope* envelope;  // null for none
    std::uint32_t startDelayUs;
    std::int32_t magnitude;  // signed for a constant force, 0..kEffectMagnitudeFull for a sine
    std::int32_t offset;     // sine only
    std::uint32_t phase;     // sine only
    std::uint32_t periodUs;  // sine only
};

class InputEffect {
  public:
    InputEffect() = default;
    InputEffect(const InputEffect&) = delete;
    InputEffect& operator=(const InputEffect&) = delete;

    virtual InputResult Start(std::uint32_t iterations, std::uint32_t flags) = 0;
    virtual InputResult Stop() = 0;
    // Stops the effect and destroys it. Returns 0.
    virtual std::uint32_t Release() = 0;

  protected:
    virtual ~InputEffect() = default;
};

class InputDevice {
  public:
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // The format must be the one of the device's kind.
    virtual InputResult SetDataFormat(InputDataFormat format) = 0;
    // Exactly one of exclusive and non-exclusive and one of foreground and background.
    virtual InputResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags);
    // Needs the data format.
    virtual InputResult Acquire();
    virtual InputResult Unacquire();
    // Fills a record of the data format's size; kInputErrNotAcquired while the device is not acquired.
    virtual InputResult GetDeviceState(std::uint32_t bytes, void* state) = 0;
    // The event is set whenever the device's state changes; null stops the notification. Devices that
    // cannot notify return kInputPolledDevice.
    virtual InputResult SetEventNotification(Event* event);
    // Buffered data is not offered; the size is accepted and kept.
    virtual InputResult SetBufferSize(std::uint32_t entries);
    virtual InputResult SetAxisRange(std::uint32_t axis, std::int32_t minimum, std::int32_t maximum);
    virtual InputResult SetDeadZone(std::uint32_t axis, std::uint32_t deadZone);
    virtual InputResult GetDeviceInfo(InputDeviceInstance* info);
    virtual InputResult CreateEffect(const EffectDesc& desc, InputEffect** effect);
    virtual InputResult Poll();
    // Unacquires and destroys the device. Returns 0.
    virtual std::uint32_t Release();

  protected:
    explicit InputDevice(const InputDeviceInstance& instance) : instance_(instance) {}
    virtual ~InputDevice() = default;
    bool IsAcquired() const { return acquired_; }
    bool HasFormat() const { return formatSet_; }
    void MarkFormatSet() { formatSet_ = true; }

  private:
    InputDeviceInstance instance_{};
    bool formatSet_ = false;
    bool acquired_ = false;
    std::uint32_t bufferEntries_ = 0;
};

}  // namespace plat
