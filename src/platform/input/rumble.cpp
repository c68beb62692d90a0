/*
 * Turns force-feedback effects into SDL joystick rumble. Each RumbleEffect owns one Voice in a
 * shared RumbleMixer, which holds the voice's motor strength and play length. Start, Stop and
 * Release change that voice, and the mixer then sends SDL one rumble request covering every
 * playing voice. Apply takes the strongest voice per motor and the longest duration, so stopping
 * one effect leaves the others running. After Detach the joystick pointer is null, and voice
 * changes no longer reach the device.
 */
#include "platform/input/rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace plat::detail {

namespace {

constexpr std::uint32_t kMaxMotorStrength = 0xFFFF;
constexpr std::uint32_t kMicrosecondsPerMillisecond = 1000;
// The longest rumble SDL keeps going after one request.
constexpr std::uint32_t kLongestRumbleMs = 0xFFFF;

// Caps |magnitude| and gain at full, then scales their product into 0..0xFFFF in 64-bit arithmetic
// so the product cannot overflow. Half magnitude at full gain gives 32767.
std::uint16_t Strength(const EffectDesc& desc) {
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(std::min<std::int64_t>(std::llabs(desc.magnitude), kEffectMagnitudeFull));
    const std::uint64_t gain = std::min(desc.gain, kEffectGainFull);
    return static_cast<std::uint16_t>(magnitude * gain * kMaxMotorStrength /
                                      (static_cast<std::uint64_t>(kEffectMagnitudeFull) * kEffectGainFull));
}

// An effect without an end asks for the longest rumble SDL keeps going.
std::uint32_t DurationMs(std::uint32_t durationUs, std::uint32_t iterations) {
    // Whole milliseconds per iteration times the iteration count, capped at the longest rumble.
    // 250000 us over 3 iterations gives 750 ms; sub-millisecond remainders are dropped, so 1500 us
    // counts as 1 ms.
    if (durationUs == kInfiniteDuration || iterations == kInfiniteDuration) return kLongestRumbleMs;
    const std::uint64_t total =
        static_cast<std::uint64_t>(durationUs / kMicrosecondsPerMillisecond) * iterations;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, kLongestRumbleMs));
}

class RumbleEffect final : public InputEffect {
  public:
    RumbleEffect(std::shared_ptr<RumbleMixer> mixer, const EffectDesc& desc)
        : mixer_(std::move(mixer)),
          durationUs_(desc.durationUs),
          voice_(mixer_->AddVoice(desc.kind, Strength(desc), DurationMs(desc.durationUs, 1))) {}

    // The second parameter is ignored; zero iterations is rejected.
    InputResult Start(std::uint32_t iterations, std::uint32_t) override {
        if (iterations == 0) return kInputErrInvalidParam;
        // The duration is recomputed on every Start, so each start uses its own iteration count.
        voice_->durationMs = DurationMs(durationUs_, iterations);
        mixer_->SetPlaying(voice_, true);
        return kInputOk;
    }

    InputResult Stop() override {
        mixer_->SetPlaying(voice_, false);
        return kInputOk;
    }

    // Deletes the effect, so the pointer is invalid afterwards. Dropping mixer_ may destroy the
    // mixer if this was its last holder.
    std::uint32_t Release() override {
        mixer_->RemoveVoice(voice_);
        delete this;
        return 0;
    }

  private:
    std::shared_ptr<RumbleMixer> mixer_;
    std::uint32_t durationUs_;
    RumbleMixer::Voice* voice_;
};

}  // namespace

RumbleMixer::Voice* RumbleMixer::AddVoice(EffectKind kind, std::uint16_t strength, std::uint32_t durationMs) {
    // Each Voice is held by unique_ptr, so the returned address survives later growth of the
    // vector.
    voices_.push_back(std::make_unique<Voice>(Voice{kind, strength, durationMs, false}));
    return voices_.back().get();
}

void RumbleMixer::RemoveVoice(Voice* voice) {
    const bool wasPlaying = voice->playing;
    std::erase_if(voices_, [voice](const std::unique_ptr<Voice>& entry) { return entry.get() == voice; });
    // Only a playing voice changes the motors, so only its removal re-sends the request.
    if (wasPlaying) Apply();
}

void RumbleMixer::SetPlaying(Voice* voice, bool playing) {
    voice->playing = playing;
    Apply();
}

void RumbleMixer::Detach() {
    // Sends a zero-strength request so the motors stop before the pointer is forgotten.
    if (joystick_ != nullptr) SDL_JoystickRumble(joystick_, 0, 0, 0);
    joystick_ = nullptr;
}

void RumbleMixer::Apply() {
    // A no-op after Detach.
    if (joystick_ == nullptr) return;
    std::uint16_t low = 0, high = 0;
    std::uint32_t durationMs = 0;
    for (const std::unique_ptr<Voice>& voice : voices_) {
        if (!voice->playing) continue;
        // Constant force drives the low-frequency motor; every other kind drives the
        // high-frequency one.
        std::uint16_t& motor = voice->kind == EffectKind::ConstantForce ? low : high;
        motor = std::max(motor, voice->strength);
        durationMs = std::max(durationMs, voice->durationMs);
    }
    // With nothing playing, the request is all zero.
    SDL_JoystickRumble(joystick_, low, high, durationMs);
}

InputEffect* MakeRumbleEffect(std::shared_ptr<RumbleMixer> mixer, const EffectDesc& desc) {
    return new RumbleEffect(std::move(mixer), desc);
}

}  // namespace plat::detail
