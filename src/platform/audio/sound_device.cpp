/*
 * Creates devices and the buffers they mix. A device owns a shared mixer and an output back end,
 * and each secondary buffer gets a voice with its own sample memory, registered with that mixer.
 * The back end is read from a process-wide setting when the device is made; a System output that
 * fails to open falls back to a real-time null output. Buffers hold the same mixer pointer, so the
 * mixer outlives the device while any buffer is alive. Duplicates copy a voice together with its
 * memory pointer, and extra mix sources can join the same mixer.
 */
#include "platform/audio/sound_device.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"

namespace plat {

namespace {

// Unsigned 8-bit PCM is centred on 0x80, so silence is that byte; 16-bit PCM is signed and silent
// at 0.
constexpr std::uint8_t kSilence8Bit = 0x80;

// Atomic so the setting can be written and read from different threads. It only affects devices
// created after the change.
std::atomic<AudioBackendKind> g_backend{AudioBackendKind::System};

// Requiring at least one block align of bytes keeps the frame count above 0.
bool IsValidSecondaryDesc(const SoundBufferDesc& desc) {
    return desc.format != nullptr && detail::IsPlayablePcm(*desc.format) &&
           desc.bufferBytes >= kBufferBytesMin && desc.bufferBytes <= kBufferBytesMax &&
           desc.bufferBytes >= desc.format->blockAlign;
}

// The buffer holds whole frames: a size that ends inside a frame is rounded up, the extra bytes silent.
std::shared_ptr<detail::SampleMemory> AllocateSamples(const WaveFormat& format, std::uint32_t bytes) {
    // With block align 4 and 10 bytes: (10 + 3) / 4 = 4 frames, so 16 bytes.
    const std::uint32_t frames = (bytes + format.blockAlign - 1) / format.blockAlign;
    auto memory = std::make_shared<detail::SampleMemory>();
    memory->size = frames * format.blockAlign;
    // A failed nothrow allocation gives a null result here, which CreateSoundBuffer reports as out
    // of memory.
    memory->bytes.reset(new (std::nothrow) std::uint8_t[memory->size]);
    if (!memory->bytes) return nullptr;
    std::memset(memory->bytes.get(), format.bitsPerSample == 8 ? kSilence8Bit : 0, memory->size);
    return memory;
}

int ReportSystemDrivers(SoundDriverCallback callback, void* context) {
    // The audio subsystem is started only for the listing and stopped afterwards. If it cannot
    // start, only the default entry is reported, with module "none".
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return callback("Default output", "none", context);
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* module = driver != nullptr ? driver : "";
    int goOn = callback("Default output", module, context);
    // 0 asks for playback devices. A negative count skips the loop, and a callback result of 0
    // ends it early.
    const int count = SDL_GetNumAudioDevices(0);
    for (int index = 0; goOn != 0 && index < count; ++index) {
        const char* name = SDL_GetAudioDeviceName(index, 0);
        goOn = callback(name != nullptr ? name : "", module, context);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return goOn;
}

}  // namespace

bool IsBufferFormatSupported(const WaveFormat& format) {
    return detail::IsPlayablePcm(format);
}

void SetAudioBackend(AudioBackendKind kind) {
    g_backend.store(kind);
}

AudioBackendKind GetAudioBackend() {
    return g_backend.load();
}

SoundResult CreateSoundDevice(SoundDevice** device) {
    if (device == nullptr) return kSoundErrInvalidParam;
    *device = nullptr;
    auto mixer = std::make_shared<detail::Mixer>();
    AudioBackendKind backend = GetAudioBackend();
    std::unique_ptr<detail::AudioOutput> output;
    // With ManualNull neither branch runs, so output stays null.
    if (backend == AudioBackendKind::System) {
        output = detail::OpenSystemOutput(mixer);
        // The fallback is kept in backend, so the device reports RealtimeNull rather than System.
        if (!output) backend = AudioBackendKind::RealtimeNull;
    }
    if (backend == AudioBackendKind::RealtimeNull) output = detail::OpenRealtimeNullOutput(mixer);
    *device = new (std::nothrow) SoundDevice(std::move(mixer), std::move(output), backend);
    // If allocation fails the constructor never runs, and the mixer and output are destroyed on
    // return.
    return *device != nullptr ? kSoundOk : kSoundErrOutOfMemory;
}

SoundResult EnumerateSoundDrivers(SoundDriverCallback callback, void* context) {
    if (callback == nullptr) return kSoundErrInvalidParam;
    if (GetAudioBackend() == AudioBackendKind::System) {
        // The callback's stop value is not passed on; the call reports kSoundOk either way.
        ReportSystemDrivers(callback, context);
    } else {
        callback("Null output", "null", context);
    }
    return kSoundOk;
}

SoundDevice::SoundDevice(std::shared_ptr<detail::Mixer> mixer, std::unique_ptr<detail::AudioOutput> output,
                         AudioBackendKind backend)
    : mixer_(std::move(mixer)), output_(std::move(output)), backend_(backend) {}

SoundDevice::~SoundDevice() = default;

// The window is ignored; only the level is checked.
SoundResult SoundDevice::SetCooperativeLevel(void*, int level) {
    return level == kCooperativeNormal || level == kCooperativePriority ? kSoundOk : kSoundErrInvalidParam;
}

SoundResult SoundDevice::GetCaps(SoundDeviceCaps* caps) {
    if (caps == nullptr) return kSoundErrInvalidParam;
    *caps = {};
    // The hardware memory fields stay 0 from the reset above.
    caps->flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit |
                  kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit | kCapsSecondary16Bit;
    caps->minSecondarySampleRate = kFrequencyMin;
    caps->maxSecondarySampleRate = kFrequencyMax;
    return kSoundOk;
}

SoundResult SoundDevice::CreateSoundBuffer(const SoundBufferDesc* desc, SoundBuffer** buffer) {
    if (desc == nullptr || buffer == nullptr || desc->size != sizeof(SoundBufferDesc))
        return kSoundErrInvalidParam;
    *buffer = nullptr;
    // A primary buffer must come with no format and no size. It gets no voice and is not added to
    // the mixer.
    if ((desc->flags & kBufferCapsPrimary) != 0) {
        if (desc->format != nullptr || desc->bufferBytes != 0) return kSoundErrInvalidParam;
        auto* primary = new (std::nothrow) SoundBuffer(mixer_, nullptr);
        if (primary == nullptr) return kSoundErrOutOfMemory;
        // 44100 Hz 16-bit stereo takes 4 bytes a frame, so 44100 * 4 = 176400 bytes a second.
        primary->primaryFormat_ = {kWaveFormatPcm, kMixChannels, kMixRate, kMixRate * 4, 4, 16, 0};
        *buffer = primary;
        return kSoundOk;
    }
    // Chooses the error: a format that is present but not playable PCM is a bad format; a missing
    // format or a size out of range is an invalid parameter.
    if (desc->format == nullptr || !IsValidSecondaryDesc(*desc)) {
        return desc->format != nullptr && !detail::IsPlayablePcm(*desc->format) ? kSoundErrBadFormat
                                                                                : kSoundErrInvalidParam;
    }
    auto voice = std::make_unique<detail::Voice>();
    voice->format = *desc->format;
    // Only the 18-byte header is copied, so the extra size is cleared to match.
    voice->format.extraSize = 0;
    voice->flags = desc->flags;
    voice->memory = AllocateSamples(voice->format, desc->bufferBytes);
    if (!voice->memory) return kSoundErrOutOfMemory;
    // This divides exactly, because AllocateSamples rounded the size to whole frames.
    voice->frames = voice->memory->size / voice->format.blockAlign;
    // The raw pointer is kept for the mixer before ownership moves into the buffer, which later
    // removes it from the mixer in Release.
    detail::Voice* registered = voice.get();
    *buffer = new (std::nothrow) SoundBuffer(mixer_, std::move(voice));
    if (*buffer == nullptr) return kSoundErrOutOfMemory;
    // Registration comes last, so a voice whose buffer could not be allocated never reaches the
    // mixer and is destroyed on return.
    std::lock_guard lock(mixer_->Mutex());
    mixer_->Add(registered);
    return kSoundOk;
}

SoundResult SoundDevice::DuplicateSoundBuffer(SoundBuffer* source, SoundBuffer** duplicate) {
    if (source == nullptr || duplicate == nullptr) return kSoundErrInvalidParam;
    *duplicate = nullptr;
    if (!source->voice_) return kSoundErrInvalidCall;
    auto voice = std::make_unique<detail::Voice>();
    // The lock covers the copy, so the source's state is read whole before the copy is reset to
    // stopped at 0.
    std::lock_guard lock(mixer_->Mutex());
    *voice = *source->voice_;
    voice->playing = false;
    voice->looping = false;
    voice->position = 0;
    detail::Voice* registered = voice.get();
    *duplicate = new (std::nothrow) SoundBuffer(mixer_, std::move(voice));
    if (*duplicate == nullptr) return kSoundErrOutOfMemory;
    mixer_->Add(registered);
    return kSoundOk;
}

SoundResult SoundDevice::AttachMixSource(MixSource* source) {
    if (source == nullptr) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    mixer_->AddSource(source);
    return kSoundOk;
}

// There is no null check, and the result is kSoundOk in every case.
SoundResult SoundDevice::DetachMixSource(MixSource* source) {
    std::lock_guard lock(mixer_->Mutex());
    mixer_->RemoveSource(source);
    return kSoundOk;
}

SoundResult SoundDevice::RenderFrames(std::int16_t* out, int frames) {
    if (out == nullptr || frames < 0) return kSoundErrInvalidParam;
    // No lock is taken here. Render is the same entry the system output's callback uses, so on
    // other back ends this advances the buffers too. Zero frames are allowed.
    mixer_->Render(out, frames);
    return kSoundOk;
}

const char* SoundDevice::OutputName() const {
    return output_ ? output_->Name() : "null output (manual)";
}

std::uint32_t SoundDevice::Release() {
    // Deleting the device destroys its output; the mixer lives on while any buffer still holds it.
    delete this;
    return 0;
}

}  // namespace plat
