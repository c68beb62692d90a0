// Music handles (HTYPE_MUSIC): MIDI data played through the system's MIDI service. This program offers no
// operation that loads one; the sound system keeps the table and deletes what it holds.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"

namespace vorna {

inline constexpr std::int32_t kMusicFullVolume = 255;

struct MUSICRECORD {
    HANDLEHEAD head;
    std::int32_t playing;
    std::int32_t started;
    std::int32_t volume;
    std::uint8_t* midiData;
    std::int32_t midiBytes;
};

int ResetMusicEntry(HANDLEHEAD* entry);
int FreeMusicEntry(HANDLEHEAD* entry);

}  // namespace vorna
