/*
 * Per-entry callbacks for music handles. A reset sets full volume; a free stops a playing song,
 * then wipes and frees its MIDI data.
 */
#include "sound/music.h"

#include <cstring>

#include "core/memory/tracked_memory.h"

namespace vorna {

int ResetMusicEntry(HANDLEHEAD* head) {
    // The HANDLEHEAD cast relies on head being MUSICRECORD's first member.
    reinterpret_cast<MUSICRECORD*>(head)->volume = kMusicFullVolume;
    return 0;
}

int FreeMusicEntry(HANDLEHEAD* head) {
    auto* entry = reinterpret_cast<MUSICRECORD*>(head);
    if (entry->playing != 0) StopMusicHandle(entry->head.handle);
    if (entry->midiData != nullptr) {
        std::memset(entry->midiData, 0, static_cast<std::size_t>(entry->midiBytes));
        FreeTrackedMemory(entry->midiData);
        entry->midiData = nullptr;
    }
    return 0;
}

}  // namespace vorna
