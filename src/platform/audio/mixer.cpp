/*
 * Mixes voices and sources into 16-bit stereo. Render locks the mutex and zeroes a float
 * accumulator of frames times channels. It then adds every playing voice that has frames through
 * MixVoice, lets each source add its part, and rounds and clamps every sample to int16. A voice's
 * position is 32.32 fixed point in its own frames and advances by Step per output frame. At the
 * end a looping voice wraps and any other voice stops. Gains come from volume and pan in
 * hundredths of a dB.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/sound_device.h"

namespace plat::detail {

namespace {

// The high 32 bits of a position are the frame index and the low 32 its fraction; the scale turns
// that fraction into a weight from 0 up to 1.
constexpr int kFixedShift = 32;
constexpr std::uint64_t kFractionMask = 0xFFFFFFFFu;
constexpr float kFractionScale = 1.0f / 4294967296.0f;
constexpr float kHundredthsDbPerDecade = 2000.0f;
// 8-bit PCM is unsigned around 128; times 256 it spans the 16-bit range, so 0 becomes -32768 and
// 255 becomes 32512.
constexpr int kEightBitCentre = 128;
constexpr int kEightBitScale = 256;

struct Frame {
    float left;
    float right;
};

template <int Bits, int Channels>
Frame FetchFrame(const std::uint8_t* data, std::uint32_t index) {
    float samples[Channels];
    for (int channel = 0; channel < Channels; ++channel) {
        if constexpr (Bits == 8) {
            samples[channel] =
                static_cast<float>((data[index * Channels + channel] - kEightBitCentre) * kEightBitScale);
        } else {
            // 16-bit samples are two little-endian bytes each.
            const std::uint8_t* at = data + (static_cast<std::size_t>(index) * Channels + channel) * 2;
            samples[channel] = static_cast<float>(static_cast<std::int16_t>(at[0] | at[1] << 8));
        }
    }
    if constexpr (Channels == 1) {
        return {samples[0], samples[0]};
    } else {
        return {samples[0], samples[1]};
    }
}

// Ends a voice that ran past its last frame: a looping one wraps, any other stops at position 0.
bool WrapOrStop(Voice& voice, std::uint64_t end) {
    if (voice.position < end) return true;
    if (voice.looping) {
        // For example, with 100 frames a position of 101.5 frames wraps to 1.5.
        voice.position %= end;
        return true;
    }
    voice.playing = false;
    // A stopped voice starts from its beginning when it plays again.
    voice.position = 0;
    return false;
}

// Linear interpolation between neighbouring frames; a position on a whole frame reads that frame as it
// is, so a voice at its own rate on the mix rate passes its samples through unchanged.
template <int Bits, int Channels>
void MixVoiceFrames(Voice& voice, float* accumulator, int frames) {
    const std::uint8_t* data = voice.memory->bytes.get();
    const std::uint64_t end = static_cast<std::uint64_t>(voice.frames) << kFixedShift;
    const std::uint64_t step = voice.Step();
    const float gainLeft = voice.gainLeft;
    const float gainRight = voice.gainRight;
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so a voice that ends mid-render adds nothing to the rest of
        // the accumulator.
        if (!WrapOrStop(voice, end)) return;
        const auto index = static_cast<std::uint32_t>(voice.position >> kFixedShift);
        const auto fraction = static_cast<std::uint32_t>(voice.position & kFractionMask);
        Frame frame = FetchFrame<Bits, Channels>(data, index);
        if (fraction != 0) {
            std::uint32_t nextIndex = index + 1;
            // The last frame blends toward frame 0 when looping, otherwise toward itself, so reads
            // never go past the data.
            if (nextIndex == voice.frames) nextIndex = voice.looping ? 0 : index;
            const Frame next = FetchFrame<Bits, Channels>(data, nextIndex);
            // A fraction of 0x80000000 gives a weight of 0.5, the midpoint of the two frames.
            const float weight = static_cast<float>(fraction) * kFractionScale;
            frame.left += (next.left - frame.left) * weight;
            frame.right += (next.right - frame.right) * weight;
        }
        accumulator[2 * i] += frame.left * gainLeft;
        accumulator[2 * i + 1] += frame.right * gainRight;
        voice.position += step;
    }
    // A final check makes playing and position reflect the end reached by the last step of this
    // render.
    WrapOrStop(voice, end);
}

void MixVoice(Voice& voice, float* accumulator, int frames) {
    const bool eightBit = voice.format.bitsPerSample == 8;
    const bool mono = voice.format.channels == 1;
    if (eightBit) {
        mono ? MixVoiceFrames<8, 1>(voice, accumulator, frames)
             : MixVoiceFrames<8, 2>(voice, accumulator, frames);
    } else {
        mono ? MixVoiceFrames<16, 1>(voice, accumulator, frames)
             : MixVoiceFrames<16, 2>(voice, accumulator, frames);
    }
}

std::int16_t ClampSample(float value) {
    // std::lrint rounds in the current rounding mode, to nearest by default; 40000.0 then clamps
    // to 32767.
    const long rounded = std::lrint(value);
    return static_cast<std::int16_t>(std::clamp<long>(rounded, INT16_MIN, INT16_MAX));
}

}  // namespace

bool IsPlayablePcm(const WaveFormat& format) {
    return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.blockAlign == format.channels * format.bitsPerSample / 8 &&
           format.samplesPerSec >= kFrequencyMin && format.samplesPerSec <= kFrequencyMax;
}

float GainOfHundredthsDb(std::int32_t value) {
    if (value <= kVolumeMin) return 0.0f;
    // For example, -2000 gives 0.1 and 0 gives 1.
    return std::pow(10.0f, static_cast<float>(value) / kHundredthsDbPerDecade);
}

std::uint64_t Voice::Step() const {
    const std::uint64_t rate = frequency != 0 ? frequency : format.samplesPerSec;
    // A 22050 Hz voice on the 44100 Hz mix steps 0x80000000, half a frame per output frame.
    return (rate << kFixedShift) / kMixRate;
}

void Voice::UpdateGains() {
    const float gain = GainOfHundredthsDb(volume);
    // A positive pan lowers only the left side and a negative one only the right; pan 2000
    // multiplies the left by 0.1.
    gainLeft = gain * (pan > 0 ? GainOfHundredthsDb(-pan) : 1.0f);
    gainRight = gain * (pan < 0 ? GainOfHundredthsDb(pan) : 1.0f);
}

void Mixer::Add(Voice* voice) {
    // Takes no lock and no duplicate check; Remove erases every copy of the pointer.
    voices_.push_back(voice);
}

void Mixer::Remove(Voice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::AddSource(MixSource* source) {
    sources_.push_back(source);
}

void Mixer::RemoveSource(MixSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Mixer::Render(std::int16_t* out, int frames) {
    // No lock is taken and out is left untouched when there are no frames.
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    // The accumulator is resized and zeroed on each call and keeps its memory for the next.
    accumulator_.assign(static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
    for (Voice* voice : voices_) {
        if (voice->playing && voice->frames != 0) MixVoice(*voice, accumulator_.data(), frames);
    }
    for (MixSource* source : sources_) source->MixInto(accumulator_.data(), frames);
    // out must hold frames times kMixChannels samples.
    std::transform(accumulator_.begin(), accumulator_.end(), out, ClampSample);
}

}  // namespace plat::detail
