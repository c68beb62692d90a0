/*
 * Implements the buffer handle over a mixer voice. Each call that reads or changes the voice takes
 * the mixer's mutex first, so a change is made whole. A buffer with no voice is the primary
 * buffer: Play, Stop and GetStatus succeed on it and change nothing, SetFormat and GetFormat work
 * on its stored format, and the other calls report an error. Positions live in the voice as frames
 * in 32.32 fixed point and are turned into byte offsets with the format's block align. Release
 * takes the voice out of the mixer before deleting the handle.
 */
#include <cstring>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_device.h"

namespace plat {

namespace {

// Voice positions keep the frame index in the upper 32 bits and the fraction in the lower 32, so
// shifting right by this gives whole frames.
constexpr int kFixedShift = 32;
// How far the write cursor runs ahead of the play cursor: about one mixing period of the output.
constexpr std::uint64_t kWriteLeadOutputFrames = 441;

// True when the range from area to area + size lies inside the voice's sample memory. A null area
// passes only with size 0, which is what Lock hands back as the second area when a range does not
// wrap.
bool Owns(const detail::Voice& voice, const void* area, std::uint32_t size) {
    if (area == nullptr) return size == 0;
    const std::uint8_t* start = voice.memory->bytes.get();
    const auto* at = static_cast<const std::uint8_t*>(area);
    return at >= start && at + size <= start + voice.Bytes();
}

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<detail::Mixer> mixer, std::unique_ptr<detail::Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

SoundBuffer::~SoundBuffer() = default;

// Only kPlayLooping is read. Setting playing again on a buffer that is already playing keeps its
// position, so a second Play does not restart it.
SoundResult SoundBuffer::Play(std::uint32_t, std::uint32_t, std::uint32_t flags) {
    if (!voice_) return kSoundOk;
    std::lock_guard lock(mixer_->Mutex());
    voice_->looping = (flags & kPlayLooping) != 0;
    voice_->playing = true;
    return kSoundOk;
}

SoundResult SoundBuffer::Stop() {
    if (!voice_) return kSoundOk;
    std::lock_guard lock(mixer_->Mutex());
    voice_->playing = false;
    return kSoundOk;
}

SoundResult SoundBuffer::GetStatus(std::uint32_t* status) {
    if (status == nullptr) return kSoundErrInvalidParam;
    *status = 0;
    if (!voice_) return kSoundOk;
    std::lock_guard lock(mixer_->Mutex());
    // Status stays 0 for a stopped buffer. kStatusLooping is reported only together with
    // kStatusPlaying.
    if (voice_->playing) *status = kStatusPlaying | (voice_->looping ? kStatusLooping : 0);
    return kSoundOk;
}

SoundResult SoundBuffer::GetCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) {
    if (!voice_) return kSoundErrInvalidCall;
    std::lock_guard lock(mixer_->Mutex());
    const detail::Voice& voice = *voice_;
    // Drops the fraction, so the play cursor is the frame the voice is currently in.
    const auto frame = static_cast<std::uint32_t>(voice.position >> kFixedShift);
    std::uint32_t writeFrame = frame;
    if (voice.playing) {
        // Step is scaled like a position. With a Step of 2^31 (half a frame) the lead is 441 *
        // 2^31 >> 32 = 220 frames. A result of 0 is raised to 1 so that the write cursor still
        // moves ahead of the play cursor for very small steps.
        const std::uint64_t lead =
            std::max<std::uint64_t>(1, (kWriteLeadOutputFrames * voice.Step()) >> kFixedShift);
        // The buffer is circular: in 1000 frames, frame 990 with a lead of 20 gives write frame
        // 10.
        writeFrame = static_cast<std::uint32_t>((frame + lead) % voice.frames);
    }
    if (playCursor != nullptr) *playCursor = frame * voice.format.blockAlign;
    if (writeCursor != nullptr) *writeCursor = writeFrame * voice.format.blockAlign;
    return kSoundOk;
}

SoundResult SoundBuffer::SetCurrentPosition(std::uint32_t position) {
    if (!voice_) return kSoundErrInvalidCall;
    std::lock_guard lock(mixer_->Mutex());
    // Offsets at or past the end are rejected. An offset inside a frame is rounded down to that
    // frame's start: byte 7 with block align 4 becomes frame 1, which is byte 4.
    if (position >= voice_->Bytes()) return kSoundErrInvalidParam;
    voice_->position = static_cast<std::uint64_t>(position / voice_->format.blockAlign) << kFixedShift;
    return kSoundOk;
}

// Nothing is copied; the caller writes straight into the voice's sample memory. With total 1000,
// offset 900 and 300 bytes, area1 covers 100 bytes from 900 and area2 covers 200 bytes from 0.
SoundResult SoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** area1, std::uint32_t* size1,
                              void** area2, std::uint32_t* size2, std::uint32_t flags) {
    if (!voice_) return kSoundErrInvalidCall;
    if (area1 == nullptr || size1 == nullptr) return kSoundErrInvalidParam;
    std::uint32_t writeCursor = 0;
    // GetCurrentPosition takes the mixer's mutex itself, so it is called before the lock below is
    // held.
    if ((flags & kLockFromWriteCursor) != 0 && GetCurrentPosition(nullptr, &writeCursor) != kSoundOk) {
        return kSoundErrInvalidCall;
    }
    std::lock_guard lock(mixer_->Mutex());
    const std::uint32_t total = voice_->Bytes();
    if ((flags & kLockFromWriteCursor) != 0) offset = writeCursor;
    // kLockEntireBuffer replaces bytes but keeps the offset, so with a nonzero offset the
    // whole-buffer range wraps into area2.
    if ((flags & kLockEntireBuffer) != 0) bytes = total;
    // Since bytes cannot exceed the buffer size, a range wraps at most once.
    if (offset >= total || bytes == 0 || bytes > total) return kSoundErrInvalidParam;
    std::uint8_t* memory = voice_->memory->bytes.get();
    const std::uint32_t first = std::min(bytes, total - offset);
    *area1 = memory + offset;
    *size1 = first;
    const std::uint32_t second = bytes - first;
    // A wrapping range needs both second-area pointers. area1 and size1 have already been written
    // when this check fails.
    if (second != 0 && (area2 == nullptr || size2 == nullptr)) return kSoundErrInvalidParam;
    if (area2 != nullptr) *area2 = second != 0 ? memory : nullptr;
    if (size2 != nullptr) *size2 = second;
    return kSoundOk;
}

// Only checks that both areas lie in this voice's memory. The data is already in place, so nothing
// is copied here.
SoundResult SoundBuffer::Unlock(void* area1, std::uint32_t size1, void* area2, std::uint32_t size2) {
    if (!voice_) return kSoundErrInvalidCall;
    std::lock_guard lock(mixer_->Mutex());
    if (!Owns(*voice_, area1, size1) || !Owns(*voice_, area2, size2)) return kSoundErrInvalidParam;
    return kSoundOk;
}

SoundResult SoundBuffer::SetVolume(std::int32_t volume) {
    if (!voice_) return kSoundErrInvalidCall;
    // Each control needs its flag in the description the buffer was created with, and that flag is
    // tested before the range of the value.
    if ((voice_->flags & kBufferCapsCtrlVolume) == 0) return kSoundErrControlUnavailable;
    if (volume < kVolumeMin || volume > kVolumeMax) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    voice_->volume = volume;
    voice_->UpdateGains();
    return kSoundOk;
}

SoundResult SoundBuffer::GetVolume(std::int32_t* volume) {
    if (!voice_ || volume == nullptr) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    *volume = voice_->volume;
    return kSoundOk;
}

SoundResult SoundBuffer::SetPan(std::int32_t pan) {
    if (!voice_) return kSoundErrInvalidCall;
    if ((voice_->flags & kBufferCapsCtrlPan) == 0) return kSoundErrControlUnavailable;
    if (pan < kPanLeft || pan > kPanRight) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    voice_->pan = pan;
    voice_->UpdateGains();
    return kSoundOk;
}

SoundResult SoundBuffer::GetPan(std::int32_t* pan) {
    if (!voice_ || pan == nullptr) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    *pan = voice_->pan;
    return kSoundOk;
}

SoundResult SoundBuffer::SetFrequency(std::uint32_t frequency) {
    if (!voice_) return kSoundErrInvalidCall;
    if ((voice_->flags & kBufferCapsCtrlFrequency) == 0) return kSoundErrControlUnavailable;
    // kFrequencyOriginal (0) is accepted outside the range; GetFrequency then reports the format's
    // own rate.
    if (frequency != kFrequencyOriginal && (frequency < kFrequencyMin || frequency > kFrequencyMax)) {
        return kSoundErrInvalidParam;
    }
    std::lock_guard lock(mixer_->Mutex());
    voice_->frequency = frequency;
    return kSoundOk;
}

SoundResult SoundBuffer::GetFrequency(std::uint32_t* frequency) {
    if (!voice_ || frequency == nullptr) return kSoundErrInvalidParam;
    std::lock_guard lock(mixer_->Mutex());
    *frequency = voice_->frequency != 0 ? voice_->frequency : voice_->format.samplesPerSec;
    return kSoundOk;
}

SoundResult SoundBuffer::SetFormat(const WaveFormat* format) {
    // Only the primary buffer takes a format. The stored copy is returned by GetFormat and does
    // not change the mix rate.
    if (voice_) return kSoundErrInvalidCall;
    if (format == nullptr || !detail::IsPlayablePcm(*format)) return kSoundErrBadFormat;
    primaryFormat_ = *format;
    return kSoundOk;
}

SoundResult SoundBuffer::GetFormat(WaveFormat* format) {
    if (format == nullptr) return kSoundErrInvalidParam;
    if (voice_) {
        std::lock_guard lock(mixer_->Mutex());
        *format = voice_->format;
    } else {
        *format = primaryFormat_;
    }
    return kSoundOk;
}

std::uint32_t SoundBuffer::Release() {
    // The voice leaves the mixer under its mutex before delete destroys it along with the handle,
    // so the mixer keeps no pointer to freed memory. The handle must not be used once this
    // returns.
    if (voice_) {
        std::lock_guard lock(mixer_->Mutex());
        mixer_->Remove(voice_.get());
    }
    delete this;
    return 0;
}

}  // namespace plat
