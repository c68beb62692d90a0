// Inside the input layer: force-feedback effects of a game controller become its rumble. A constant force
// drives the low-frequency motor and a periodic effect the high-frequency one, each at its magnitude
// times its gain; the motors run at the strongest effect that plays on them.
#pragma once

#include <memory>
#include <vector>

#include "platform/input/input_device.h"

struct _SDL_Joystick;

namespace plat::detail {

class RumbleMixer {
  public:
    explicit RumbleMixer(_SDL_Joystick* joystick) : joystick_(joystick) {}

    struct Voice {
        EffectKind kind;
        std::uint16_t strength;    // 0..0xFFFF
        std::uint32_t durationMs;  // of one play, all iterations included
        bool playing;
    };

    Voice* AddVoice(EffectKind kind, std::uint16_t strength, std::uint32_t durationMs);
    void RemoveVoice(Voice* voice);
    void SetPlaying(Voice* voice, bool playing);
    // Stops the motors for good (the controller is going away).
    void Detach();

  private:
    void Apply();

    _SDL_Joystick* joystick_;
    std::vector<std::unique_ptr<Voice>> voices_;
};

// An effect playing on the mixer, which it keeps alive.
InputEffect* MakeRumbleEffect(std::shared_ptr<RumbleMixer> mixer, const EffectDesc& desc);

}  // namespace plat::detail
