// Internal to platform/audio: the voices behind the buffers and the mix that sums them into the 44100 Hz
// 16-bit stereo output. One mutex guards every voice field; the output thread holds it while it mixes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mix_source.h"
#include "platform/audio/wave_format.h"

namespace plat::detail {

// Sample memory shared by a buffer and its duplicates.
struct SampleMemory {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
};

struct Voice {
    std::shared_ptr<SampleMemory> memory;
    WaveFormat format{};
    std::uint32_t flags = 0;
    std::uint32_t frames = 0;     // whole frames the buffer holds
    std::uint64_t position = 0;   // in frames, 32.32 fixed point
    std::uint32_t frequency = 0;  // 0: the data's own rate
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool looping = false;

    std::uint32_t Bytes() const { return frames * format.blockAlign; }
    // Frames of the buffer advanced per output frame, 32.32 fixed point.
    std::uint64_t Step() const;
    // The gains from volume and pan.
    void UpdateGains();
};

// PCM of 1 or 2 channels, 8 or 16 bits, a block align that matches them and a rate a buffer can play.
bool IsPlayablePcm(const WaveFormat& format);

// 10^(hundredths of a dB / 2000); the minimum is silence.
float GainOfHundredthsDb(std::int32_t value);

class Mixer {
  public:
    std::mutex& Mutex() { return mutex_; }
    // Both under the mutex.
    void Add(Voice* voice);
    void Remove(Voice* voice);
    void AddSource(MixSource* source);
    void RemoveSource(MixSource* source);
    // Takes the mutex, mixes every playing voice and then every source over frames output frames and
    // writes them clamped.
    void Render(std::int16_t* out, int frames);

  private:
    std::mutex mutex_;
    std::vector<Voice*> voices_;
    std::vector<MixSource*> sources_;
    std::vector<float> accumulator_;
};

}  // namespace plat::detail
