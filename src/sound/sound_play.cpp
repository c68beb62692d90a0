// Playing, stopping, volume and the playing query of sound handles.
#include <cmath>

#include "core/lifecycle/inactive_wait.h"
#include "core/lifecycle/message_pump.h"
#include "platform/os/thread.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

// Volume runs from 0 to 255.
constexpr int kMaxVolume = 255;
// 1000 × log10(volume/255) in hundredths of a decibel. For example, 128 gives log10(0.502) =
// −0.299, which is −299; 255 gives 0; 1 gives −2406.
constexpr double kVolumeHundredthsDbPerDecade = 1000.0;

bool IsPlaying(SOUNDBUFFER* buffer) {
    std::uint32_t status = 0;
    // A failed status query counts as not playing.
    return QuerySoundBufferPlaying(buffer, &status) == 0 && (status & plat::kStatusPlaying) != 0;
}

// A set override is returned once and its flag cleared, so the following play falls back to the
// stored value.
std::int32_t TakeSetting(std::uint8_t* overrideSet, std::int32_t overrideValue, std::int32_t stored) {
    if (*overrideSet == 0) return stored;
    *overrideSet = 0;
    return overrideValue;
}

void WaitWhilePlaying(int handle) {
    while (PumpWindowMessages() != -1 && IsSoundPlaying(handle) == 1) plat::SleepMilliseconds(1);
}

}  // namespace

void ApplySoundSettings(SOUNDRECORD* entry, SOUNDBUFFER* buffer) {
    SetSoundBufferVolume(buffer, TakeSetting(&entry->nextVolumeSet, entry->nextVolume, entry->volume));
    SetSoundBufferPan(buffer, TakeSetting(&entry->nextPanSet, entry->nextPan, entry->pan));
    SetSoundBufferFrequency(buffer, static_cast<std::uint32_t>(TakeSetting(
                                        &entry->nextFrequencySet, entry->nextFrequency, entry->frequency)));
}

int PickNextSoundBuffer(int fromTop, SOUNDRECORD* entry) {
    if (entry->bufferCount < 1) return -1;
    std::uint32_t cursor = 0;
    // The play cursor is read from the previous buffer before the index advances. With three
    // buffers the index goes 2 → 0. With one buffer, previous and next are the same.
    SOUNDBUFFER* previous = &entry->buffers[entry->currentBuffer];
    if (previous->open != 0) ReadSoundBufferPosition(previous, &cursor, nullptr);
    entry->currentBuffer = (entry->currentBuffer + 1) % entry->bufferCount;
    SOUNDBUFFER* buffer = &entry->buffers[entry->currentBuffer];
    if (buffer->open == 0) return -1;
    std::uint32_t status = 0;
    if (QuerySoundBufferPlaying(buffer, &status) != 0) return -1;
    // If the next buffer is still playing and fromTop is 0, it is left alone and 1 is returned;
    // the index has already advanced. With fromTop set, the buffer is stopped and restarted from
    // 0.
    if ((status & plat::kStatusPlaying) != 0) {
        if (fromTop == 0) return 1;
        StopSoundBuffer(buffer);
    }
    // Without fromTop, playback starts at the previous buffer's cursor, so the sound continues
    // from where the last play had reached.
    SetSoundBufferPosition(fromTop != 0 ? 0 : cursor, buffer);
    ApplySoundSettings(entry, buffer);
    return 0;
}

int PlaySoundHandle(int handle, int playType, int fromTop) {
    if (!HasSoundDevice()) return -1;
    WaitIfWindowInactive();
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    if (entry->streamFlag != 0) return StartStreamPlayback(handle, playType, fromTop);
    const int picked = PickNextSoundBuffer(fromTop, entry);
    // Result 1 means nothing needed starting, which counts as success.
    if (picked != 0) return picked == 1 ? 0 : -1;
    if (PlaySoundBuffer(&entry->buffers[entry->currentBuffer], playType == SOUNDPLAY_LOOP ? 1 : 0) != 0)
        return -1;
    if (playType == SOUNDPLAY_WAIT) WaitWhilePlaying(handle);
    return 0;
}

int StopSoundHandle(int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    if (entry->streamFlag != 0) return StopStreamPlayback(handle);
    for (int i = 0; i < entry->bufferCount; ++i) {
        entry->suspended[i] = 0;
        entry->wasPlaying[i] = 0;
        std::uint32_t status = 0;
        // A failed status query returns −1 at once, leaving later buffers untouched.
        if (QuerySoundBufferPlaying(&entry->buffers[i], &status) != 0) return -1;
        if ((status & plat::kStatusPlaying) != 0) StopSoundBuffer(&entry->buffers[i]);
    }
    return 0;
}

int IsSoundPlaying(int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    if (entry->streamFlag != 0) return IsStreamPlaying(handle);
    for (int i = 0; i < entry->bufferCount; ++i) {
        if (IsPlaying(&entry->buffers[i])) return 1;
    }
    return 0;
}

int SetSoundVolume(int volume, int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    // Values above 255 are clamped. Zero and below give the platform minimum, and so do values
    // whose decibel figure falls under it.
    volume = volume > kMaxVolume ? kMaxVolume : volume;
    std::int32_t hundredthsDb = plat::kVolumeMin;
    if (volume > 0) {
        const double value =
            kVolumeHundredthsDbPerDecade * std::log10(static_cast<double>(volume) / kMaxVolume);
        hundredthsDb = static_cast<std::int32_t>(value);
        if (hundredthsDb < plat::kVolumeMin) hundredthsDb = plat::kVolumeMin;
    }
    // All open buffer slots are set, and the stored value is updated so that later plays keep it
    // through ApplySoundSettings.
    for (SOUNDBUFFER& buffer : entry->buffers) {
        if (buffer.open != 0) SetSoundBufferVolume(&buffer, hundredthsDb);
    }
    entry->volume = hundredthsDb;
    return 0;
}

}  // namespace vorna
