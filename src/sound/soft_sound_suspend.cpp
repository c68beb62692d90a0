// Pausing the soft-sound players when the window loses the activation, and playing exactly the ones that
// played again when it comes back.
#include "sound/soft_sound_player.h"

namespace vorna {

namespace {

void PausePlayer(SOFTSOUNDRECORD* entry) {
    if (entry->buffer.open == 0 || entry->suspended != 0) return;
    std::uint32_t status = 0;
    if (QuerySoundBufferPlaying(&entry->buffer, &status) != 0) {
        entry->suspended = 0;
        return;
    }
    entry->suspended = 1;
    entry->wasPlaying = (status & plat::kStatusPlaying) != 0 ? 1 : 0;
    if (entry->wasPlaying != 0) StopSoundBuffer(&entry->buffer);
}

void ResumePlayer(SOFTSOUNDRECORD* entry) {
    if (entry->active != 0 && entry->buffer.open != 0 && entry->suspended != 0 && entry->wasPlaying != 0) {
        PlaySoundBuffer(&entry->buffer, entry->buffer.loop);
    }
    entry->suspended = 0;
}

}  // namespace

int SuspendSoftSoundPlayers(int pause) {
    if (!HasSoundDevice()) return -1;
    SoftSoundLockScope lock;
    HANDLELINK* node = g_soundSystem.playerListHead.next;
    for (; node != nullptr && node != &g_soundSystem.playerListTail; node = node->next) {
        auto* entry = static_cast<SOFTSOUNDRECORD*>(node->entry);
        if (pause != 0) {
            PausePlayer(entry);
        } else {
            ResumePlayer(entry);
        }
    }
    return 0;
}

}  // namespace vorna
