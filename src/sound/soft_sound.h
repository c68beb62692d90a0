// Soft-sound handles (HTYPE_SOFTSOUND): sample data held by the application, and players that stream
// samples pushed into a ring through a looping buffer (fed by soft_sound_player). This program offers no
// operation that makes one, so in it the table and the player list stay empty.
#pragma once

#include <cstdint>

#include "core/handle/handle_link.h"
#include "core/handle/handle_table.h"
#include "core/ringbuffer/ring_buffer.h"
#include "sound/sound_buffer.h"
#include "sound/sound_format.h"

namespace vorna {

struct SOFTSOUNDRECORD {
    HANDLEHEAD head;
    std::int32_t player;  // 1 player, 0 sample data
    SOUNDFORMAT format;
    union {
        HANDLELINK playerLink;  // a player's membership of the player list
        struct {
            std::int32_t unused;
            std::uint8_t* block;
        } data;  // sample data: its block
    } linkOrData;
    std::int32_t storedFrames;
    RINGBUFFER ring;
    std::int32_t suspended;
    std::int32_t wasPlaying;
    SOUNDBUFFER buffer;
    std::int32_t bufferBytes;
    std::int32_t writePosition;
    std::int32_t starvePosition;
    std::int32_t lastCursor;
    std::int32_t starved;
    std::int32_t leadBytes;
    std::int32_t active;
};

int InitSoftSoundEntry(HANDLEHEAD* entry);
int FreeSoftSoundEntry(HANDLEHEAD* entry);
// Keep-predicates for FreeAllHandles: the first keeps players (so that data goes), the second data.
int IsSoftSoundPlayer(HANDLEHEAD* entry);
int IsSoftSoundData(HANDLEHEAD* entry);

}  // namespace vorna
