// Sound output as the engine expects it: one device that makes secondary buffers of PCM (with volume, pan
// and frequency), duplicates sharing their sample memory, and a primary buffer that only carries a
// format. Every playing buffer is mixed at 44100 Hz, 16-bit stereo, by the device's output back end.
//
// Results: kSoundOk (0) or a negative kSoundErr* code. Flag and status values follow the numbers the
// engine's buffer descriptions are written with.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/mix_source.h"
#include "platform/audio/wave_format.h"

namespace plat {

using SoundResult = std::int32_t;
inline constexpr SoundResult kSoundOk = 0;
inline constexpr SoundResult kSoundErrInvalidParam = -1;
inline constexpr SoundResult kSoundErrBadFormat = -2;
inline constexpr SoundResult kSoundErrControlUnavailable = -3;
inline constexpr SoundResult kSoundErrInvalidCall = -4;
inline constexpr SoundResult kSoundErrOutOfMemory = -5;
inline constexpr SoundResult kSoundErrNoDevice = -6;

// Buffer capability flags of a description.
inline constexpr std::uint32_t kBufferCapsPrimary = 0x1;
inline constexpr std::uint32_t kBufferCapsStatic = 0x2;
inline constexpr std::uint32_t kBufferCapsLocSoftware = 0x8;
inline constexpr std::uint32_t kBufferCapsCtrlFrequency = 0x20;
inline constexpr std::uint32_t kBufferCapsCtrlPan = 0x40;
inline constexpr std::uint32_t kBufferCapsCtrlVolume = 0x80;
inline constexpr std::uint32_t kBufferCapsGlobalFocus = 0x8000;
inline constexpr std::uint32_t kBufferCapsGetCurrentPosition2 = 0x10000;

inline constexpr std::uint32_t kPlayLooping = 0x1;
inline constexpr std::uint32_t kStatusPlaying = 0x1;
inline constexpr std::uint32_t kStatusLooping = 0x4;
inline constexpr std::uint32_t kLockFromWriteCursor = 0x1;
inline constexpr std::uint32_t kLockEntireBuffer = 0x2;

// Volume in hundredths of a decibel (gain 10^(v / 2000)); pan likewise, attenuating the far side.
inline constexpr std::int32_t kVolumeMin = -10000;
inline constexpr std::int32_t kVolumeMax = 0;
inline constexpr std::int32_t kPanLeft = -10000;
inline constexpr std::int32_t kPanRight = 10000;
inline constexpr std::uint32_t kFrequencyOriginal = 0;
inline constexpr std::uint32_t kFrequencyMin = 100;
inline constexpr std::uint32_t kFrequencyMax = 200000;
inline constexpr std::uint32_t kBufferBytesMin = 4;
inline constexpr std::uint32_t kBufferBytesMax = 0x0FFFFFFF;

// The output every buffer is mixed into.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// Cooperative levels; the device accepts each and changes nothing, as it owns no hardware.
inline constexpr int kCooperativeNormal = 1;
inline constexpr int kCooperativePriority = 2;

// Device capability flags.
inline constexpr std::uint32_t kCapsPrimaryMono = 0x1;
inline constexpr std::uint32_t kCapsPrimaryStereo = 0x2;
inline constexpr std::uint32_t kCapsPrimary8Bit = 0x4;
inline constexpr std::uint32_t kCapsPrimary16Bit = 0x8;
inline constexpr std::uint32_t kCapsSecondaryMono = 0x100;
inline constexpr std::uint32_t kCapsSecondaryStereo = 0x200;
inline constexpr std::uint32_t kCapsSecondary8Bit = 0x400;
inline constexpr std::uint32_t kCapsSecondary16Bit = 0x800;

struct SoundDeviceCaps {
    std::uint32_t flags;
    std::uint32_t minSecondarySampleRate;
    std::uint32_t maxSecondarySampleRate;
    std::uint32_t totalHwMemBytes;
    std::uint32_t freeHwMemBytes;
};

struct SoundBufferDesc {
    std::uint32_t size;  // sizeof(SoundBufferDesc)
    std::uint32_t flags;
    std::uint32_t bufferBytes;  // 0 for the primary buffer
    const WaveFormat* format;   // null for the primary buffer
};

// Where the device's mix goes: the system's audio output (SDL2), nowhere at real-time pace, or nowhere
// until the owner asks for frames (RenderFrames); the last serves tests that check the mix sample by
// sample.
enum class AudioBackendKind { System, RealtimeNull, ManualNull };

// The back end that devices created from now on use; System by default. A System device whose output
// cannot be opened falls back to RealtimeNull, so that buffers still play and end on time.
void SetAudioBackend(AudioBackendKind kind);
AudioBackendKind GetAudioBackend();

namespace detail {
class Mixer;
struct Voice;
class AudioOutput;
}  // namespace detail

class SoundBuffer {
  public:
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Starts (or keeps) playing from the current position; kPlayLooping wraps at the end instead of
    // stopping there. A non-looping buffer that reaches its end stops and returns to position 0.
    SoundResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
    // Stops and keeps the position.
    SoundResult Stop();
    SoundResult GetStatus(std::uint32_t* status);
    // The play cursor is the next byte the mixer reads; the write cursor lies a mixing period ahead of it
    // while the buffer plays. Either pointer may be null.
    SoundResult GetCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor);
    SoundResult SetCurrentPosition(std::uint32_t position);
    // Writable areas for bytes from offset: the first up to the buffer's end, the second (null, 0 when the
    // range does not wrap) from its start. The memory is the buffer's own (shared by duplicates).
    SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** area1, std::uint32_t* size1,
                     void** area2, std::uint32_t* size2, std::uint32_t flags);
    SoundResult Unlock(void* area1, std::uint32_t size1, void* area2, std::uint32_t size2);
    SoundResult SetVolume(std::int32_t volume);
    SoundResult GetVolume(std::int32_t* volume);
    SoundResult SetPan(std::int32_t pan);
    SoundResult GetPan(std::int32_t* pan);
    // Hz, or kFrequencyOriginal for the data's own rate.
    SoundResult SetFrequency(std::uint32_t frequency);
    SoundResult GetFrequency(std::uint32_t* frequency);
    // Primary buffer only: the format the device is asked to run at (the mix stays 44100 Hz 16-bit
    // stereo; the output converts).
    SoundResult SetFormat(const WaveFormat* format);
    SoundResult GetFormat(WaveFormat* format);
    // Stops the buffer and destroys it; duplicates keep the shared memory alive. Returns 0.
    std::uint32_t Release();

  private:
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<detail::Mixer> mixer, std::unique_ptr<detail::Voice> voice);
    ~SoundBuffer();

    std::shared_ptr<detail::Mixer> mixer_;
    std::unique_ptr<detail::Voice> voice_;  // null for the primary buffer
    WaveFormat primaryFormat_{};
};

class SoundDevice {
  public:
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    SoundResult SetCooperativeLevel(void* window, int level);
    SoundResult GetCaps(SoundDeviceCaps* caps);
    SoundResult CreateSoundBuffer(const SoundBufferDesc* desc, SoundBuffer** buffer);
    // A new buffer over the source's sample memory, with its format, flags, volume, pan and frequency;
    // stopped at position 0.
    SoundResult DuplicateSoundBuffer(SoundBuffer* source, SoundBuffer** duplicate);
    // A source joins the mix until it is detached; once DetachMixSource returns, the source is not called
    // any more. The caller keeps the source alive meanwhile.
    SoundResult AttachMixSource(MixSource* source);
    SoundResult DetachMixSource(MixSource* source);
    // Mixes the next frames into out (interleaved stereo, 16-bit): the manual back end's only way forward.
    // Other back ends mix on their own; calling it there advances the buffers as well.
    SoundResult RenderFrames(std::int16_t* out, int frames);
    AudioBackendKind Backend() const { return backend_; }
    // What the output runs on, for the engine's log.
    const char* OutputName() const;
    // Closes the output; buffers still alive keep working on their memory but are no longer heard.
    // Returns 0.
    std::uint32_t Release();

  private:
    friend SoundResult CreateSoundDevice(SoundDevice** device);
    SoundDevice(std::shared_ptr<detail::Mixer> mixer, std::unique_ptr<detail::AudioOutput> output,
                AudioBackendKind backend);
    ~SoundDevice();

    std::shared_ptr<detail::Mixer> mixer_;
    std::unique_ptr<detail::AudioOutput> output_;  // null for the manual back end
    AudioBackendKind backend_;
};

// True for the formats a secondary buffer takes: PCM of 1 or 2 channels, 8 or 16 bits, a block align that
// matches them and a rate from kFrequencyMin to kFrequencyMax.
bool IsBufferFormatSupported(const WaveFormat& format);

// A device on the back end in force (SetAudioBackend).
SoundResult CreateSoundDevice(SoundDevice** device);

// The outputs the system offers, for the engine's log: calls back with a description and a module name
// for each (the first is the default output) until the callback returns 0. Returns kSoundOk.
using SoundDriverCallback = int (*)(const char* description, const char* module, void* context);
SoundResult EnumerateSoundDrivers(SoundDriverCallback callback, void* context);

}  // namespace plat
