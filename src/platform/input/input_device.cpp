/*
 * Keeps the acquisition and buffer-size state of an input device and checks cooperative-level
 * flags. Acquire needs formatSet_, and SetBufferSize works only while the device is not acquired.
 * Axis ranges, dead zones and effects are refused as unsupported, and event notification reports a
 * polled device. Release unacquires the device and deletes the object.
 */
#include "platform/input/input_device.h"

namespace plat {

namespace {

// True only when exactly one of the two bits is set; both bits, or neither, fail.
bool IsOneOf(std::uint32_t flags, std::uint32_t a, std::uint32_t b) {
    return ((flags & a) != 0) != ((flags & b) != 0);
}

}  // namespace

InputResult InputDevice::SetCooperativeLevel(WindowHandle window, std::uint32_t flags) {
    if (!IsOneOf(flags, kCoopExclusive, kCoopNonExclusive) ||
        !IsOneOf(flags, kCoopForeground, kCoopBackground)) {
        return kInputErrInvalidParam;
    }
    // A null window is accepted only with non-exclusive background use; the flags are checked but
    // not stored.
    if (window == nullptr && (flags & (kCoopExclusive | kCoopForeground)) != 0) return kInputErrInvalidParam;
    return kInputOk;
}

InputResult InputDevice::Acquire() {
    if (!formatSet_) return kInputErrInvalidParam;
    acquired_ = true;
    return kInputOk;
}

InputResult InputDevice::Unacquire() {
    acquired_ = false;
    return kInputOk;
}

InputResult InputDevice::SetEventNotification(Event*) {
    // No event is kept; the result tells the caller to poll instead.
    return kInputPolledDevice;
}

InputResult InputDevice::SetBufferSize(std::uint32_t entries) {
    if (acquired_) return kInputErrInvalidParam;
    bufferEntries_ = entries;
    return kInputOk;
}

InputResult InputDevice::SetAxisRange(std::uint32_t, std::int32_t, std::int32_t) {
    return kInputErrUnsupported;
}

InputResult InputDevice::SetDeadZone(std::uint32_t, std::uint32_t) {
    return kInputErrUnsupported;
}

InputResult InputDevice::GetDeviceInfo(InputDeviceInstance* info) {
    if (info == nullptr) return kInputErrInvalidParam;
    *info = instance_;
    return kInputOk;
}

InputResult InputDevice::CreateEffect(const EffectDesc&, InputEffect** effect) {
    if (effect != nullptr) *effect = nullptr;
    return kInputErrUnsupported;
}

InputResult InputDevice::Poll() {
    return kInputOk;
}

std::uint32_t InputDevice::Release() {
    Unacquire();
    // The object no longer exists after this, so nothing may call it; the return value is always
    // 0.
    delete this;
    return 0;
}

}  // namespace plat
