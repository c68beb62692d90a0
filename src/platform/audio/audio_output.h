// Internal to platform/audio: the back ends that pull the mix out of a device's mixer.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"

namespace plat::detail {

// Renders the mixer from its own thread until destroyed.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual const char* Name() const = 0;
};

// The system's audio output through SDL2 at 44100 Hz, 16-bit stereo; null when it cannot be opened.
std::unique_ptr<AudioOutput> OpenSystemOutput(std::shared_ptr<Mixer> mixer);
// A thread that renders the mix at real-time pace and drops it.
std::unique_ptr<AudioOutput> OpenRealtimeNullOutput(std::shared_ptr<Mixer> mixer);

}  // namespace plat::detail
