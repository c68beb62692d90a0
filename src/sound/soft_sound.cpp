/*
 * Handle-table callbacks for soft-sound entries. The player field decides which half of the
 * linkOrData union is live, so freeing releases either the sample block or a player's ring, open
 * buffer and list link, and the two predicates split entries on that same field.
 */
#include "sound/soft_sound.h"

#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

SOFTSOUNDRECORD* AsSoftSound(HANDLEHEAD* entry) {
    return reinterpret_cast<SOFTSOUNDRECORD*>(entry);
}

}  // namespace

int InitSoftSoundEntry(HANDLEHEAD*) {
    return 0;
}

int FreeSoftSoundEntry(HANDLEHEAD* head) {
    SOFTSOUNDRECORD* entry = AsSoftSound(head);
    // Sample data owns only its block. The player-only fields and the union's link are not valid
    // for it.
    if (entry->player == 0) {
        FreeTrackedMemory(entry->linkOrData.data.block);
        return 0;
    }
    FreeRingBuffer(&entry->ring);
    if (entry->buffer.open != 0) ReleaseSoundBuffer(&entry->buffer);
    if (entry->linkOrData.playerLink.entry != nullptr) RemoveLink(&entry->linkOrData.playerLink);
    return 0;
}

int IsSoftSoundPlayer(HANDLEHEAD* entry) {
    return AsSoftSound(entry)->player != 0 ? 1 : 0;
}

int IsSoftSoundData(HANDLEHEAD* entry) {
    return AsSoftSound(entry)->player == 0 ? 1 : 0;
}

}  // namespace vorna
