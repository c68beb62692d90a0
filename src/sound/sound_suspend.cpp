// Pausing every playing sound buffer when the window loses the activation, and playing exactly those
// again when it comes back.
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_state.h"

namespace vorna {

namespace {

// Marks each open buffer that is not already suspended and records whether it was playing,
// stopping only the playing ones; a buffer whose status query fails stays unmarked, so a later
// pause tries it again.
void PauseBuffers(SOUNDRECORD* entry) {
    for (int i = 0; i < kMaxSoundBuffers; ++i) {
        SOUNDBUFFER* buffer = &entry->buffers[i];
        std::uint32_t status = 0;
        if (buffer->open == 0 || entry->suspended[i] != 0 || QuerySoundBufferPlaying(buffer, &status) != 0)
            continue;
        entry->suspended[i] = 1;
        entry->wasPlaying[i] = (status & plat::kStatusPlaying) != 0 ? 1 : 0;
        if (entry->wasPlaying[i] != 0) StopSoundBuffer(buffer);
    }
}

// Plays again only the buffers that the pause marked as playing, each with its own loop setting,
// then clears the mark of every open buffer so the next pause starts fresh.
void ResumeBuffers(SOUNDRECORD* entry) {
    for (int i = 0; i < kMaxSoundBuffers; ++i) {
        SOUNDBUFFER* buffer = &entry->buffers[i];
        if (buffer->open == 0) continue;
        if (entry->suspended[i] != 0 && entry->wasPlaying[i] != 0) PlaySoundBuffer(buffer, buffer->loop);
        entry->suspended[i] = 0;
    }
}

}  // namespace

int SuspendAllSounds(int pause) {
    if (!HasSoundDevice()) return -1;
    SoundLockScope lock;
    HANDLETABLE& table = g_soundSystem.soundTable;
    // Walks the sound table's entries between the head and tail sentinels while the sound lock is
    // held.
    for (HANDLELINK* node = table.head.next; node != nullptr && node != &table.tail; node = node->next) {
        auto* entry = static_cast<SOUNDRECORD*>(node->entry);
        if (pause != 0) {
            PauseBuffers(entry);
        } else {
            ResumeBuffers(entry);
        }
    }
    return 0;
}

}  // namespace vorna
