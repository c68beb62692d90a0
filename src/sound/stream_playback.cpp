// Playing, stopping, rewinding and querying stream sounds; all of it under the sound lock.
#include "core/lifecycle/message_pump.h"
#include "platform/os/thread.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"
#include "sound/stream_state.h"

namespace vorna {

namespace {

// The play-type bit compared between calls to see whether looping has changed.
constexpr int kLoopingBit = 0x2;

// False when the status query fails.
bool IsBufferPlaying(SOUNDBUFFER* buffer) {
    std::uint32_t status = 0;
    return QuerySoundBufferPlaying(buffer, &status) == 0 && (status & plat::kStatusPlaying) != 0;
}

}  // namespace

// Returns to the start of the first part with no loops done; the write position and cursor are
// reset by RewindStreamPlayback instead.
void ResetStreamState(SOUNDRECORD* entry) {
    entry->positionInPart = 0;
    entry->playedBytes = 0;
    entry->loopPending = 0;
    entry->loopsDone = 0;
    entry->currentPart = 0;
    entry->active = 0;
}

// A non-stream sound uses its own buffer 0. A stream sound uses buffer 0 of its union owner, or
// its own, and bufferHolder records which handle uses it. Another holder makes the claim fail,
// unless takeOver is set, which stops that holder first.
int ClaimStreamBuffer(int handle, SOUNDRECORD* entry, SOUNDBUFFER** buffer, int takeOver) {
    if (entry->streamFlag == 0) {
        *buffer = &entry->buffers[0];
        return 0;
    }
    SOUNDRECORD* owner = entry;
    if (entry->unionOwner >= 0) {
        owner = FindSoundEntry(entry->unionOwner, 1);
        if (owner == nullptr) return -1;
    }
    if (owner->bufferHolder >= 0 && owner->bufferHolder != handle) {
        if (takeOver == 0) return -1;
        StopStreamPlayback(owner->bufferHolder);
    }
    owner->bufferHolder = handle;
    *buffer = &owner->buffers[0];
    return 0;
}

int RewindStreamPlayback(int handle, int fromJob) {
    if (g_soundSystem.initialised == 0) return -1;
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr || entry->streamFlag == 0) return 0;
    SoundLockScope lock;
    SOUNDBUFFER* buffer = nullptr;
    if (ClaimStreamBuffer(handle, entry, &buffer, 0) != 0) return 0;
    // Nothing is done while the buffer plays, unless the call comes from a job, or while the
    // stream is active.
    if ((IsBufferPlaying(buffer) && fromJob == 0) || entry->active != 0) return 0;
    SetSoundBufferPosition(0, buffer);
    entry->writePosition = kStreamNotStarted;
    entry->refillPoint = -1;
    entry->lastCursor = 0;
    entry->endReached = 0;
    // A current part past the last one wraps to the first part.
    if (entry->currentPart >= entry->partCount) entry->currentPart = 0;
    STREAMPART& part = entry->parts[entry->currentPart];
    // positionInPart is in bytes; for example, 40000 bytes at blockAlign 4 seek frame 10000.
    SeekConvertedSound(&part.converter, entry->positionInPart / entry->format.blockAlign);
    entry->active = 1;
    RefillStreamSound(handle, fromJob);
    return 0;
}

int PrepareStreamPlayback(SOUNDBUFFER** buffer, int handle, SOUNDRECORD* entry, int playType, int fromTop) {
    if (ClaimStreamBuffer(handle, entry, buffer, 1) != 0) return -1;
    // Returns 1 and leaves playback as it is when the buffer already plays and fromTop is 0.
    if (fromTop == 0 && IsBufferPlaying(*buffer)) return 1;
    StopStreamPlayback(handle);
    // A finished sound whose looping bit changes starts over from the first part.
    if (((playType ^ entry->playType) & kLoopingBit) != 0 && entry->finished != 0) {
        entry->finished = 0;
        ResetStreamState(entry);
    }
    if (fromTop != 0) {
        entry->finished = 0;
        if (entry->playedBytes != 0) ResetStreamState(entry);
    }
    entry->playType = playType;
    // Called after the stop with fromJob 0; the stop leaves the buffer not playing, so the rewind
    // goes ahead.
    RewindStreamPlayback(handle, 0);
    ApplySoundSettings(entry, *buffer);
    return 0;
}

int StartStreamPlayback(int handle, int playType, int fromTop) {
    {
        SoundLockScope lock;
        SOUNDRECORD* entry = FindSoundEntry(handle, 0);
        if (entry == nullptr) return -1;
        SOUNDBUFFER* buffer = nullptr;
        if (PrepareStreamPlayback(&buffer, handle, entry, playType, fromTop) != 0) return -1;
        // The buffer always plays looping; the stream's own end is handled by the refills.
        PlaySoundBuffer(buffer, 1);
    }
    if (playType == SOUNDPLAY_WAIT) {
        while (PumpWindowMessages() != -1 && IsSoundPlaying(handle) == 1) plat::SleepMilliseconds(1);
    }
    return 0;
}

int StopStreamPlayback(int handle) {
    SoundLockScope lock;
    SOUNDRECORD* entry = FindSoundEntry(handle, 1);
    if (entry == nullptr) return -1;
    // The played bytes are brought up to date before stopping, so the position is kept for later.
    UpdateStreamPlayedBytes(handle, kCurrentCursor, 0);
    SOUNDBUFFER* buffer = nullptr;
    if (ClaimStreamBuffer(handle, entry, &buffer, 0) != 0) return 0;
    SOUNDRECORD* owner = entry->unionOwner >= 0 ? FindSoundEntry(entry->unionOwner, 1) : nullptr;
    // A union member that stops frees its owner's buffer for other members.
    if (owner != nullptr) owner->bufferHolder = -1;
    std::uint32_t status = 0;
    if (QuerySoundBufferPlaying(buffer, &status) != 0) return -1;
    if ((status & plat::kStatusPlaying) != 0) {
        StopSoundBuffer(buffer);
        entry->suspended[0] = 0;
        entry->wasPlaying[0] = 0;
    }
    return 0;
}

int IsStreamPlaying(int handle) {
    SoundLockScope lock;
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    SOUNDBUFFER* buffer = nullptr;
    if (ClaimStreamBuffer(handle, entry, &buffer, 0) != 0) return 0;
    std::uint32_t status = 0;
    if (QuerySoundBufferPlaying(buffer, &status) != 0) return -1;
    return (status & plat::kStatusPlaying) != 0 ? 1 : 0;
}

std::int32_t GetStreamPlayTimeMs(int handle) {
    SoundLockScope lock;
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    UpdateStreamPlayedBytes(handle, kCurrentCursor, 0);
    const std::int32_t played = ConvertSamplesToMs(entry->playedBytes / entry->format.blockAlign,
                                                   static_cast<std::int32_t>(entry->format.samplesPerSec));
    const std::int32_t duration = GetSoundDurationMs(handle);
    // The played time is capped at the sound's duration.
    return played < duration ? played : duration;
}

}  // namespace vorna
