// Music handles (HTYPE_MUSIC): MIDI songs played through the media-control sequencer (platform/midi),
// which renders them into the sound device's mix. The sequencer's end notification (MM_MCINOTIFY, passed
// on by the window procedure) plays a looping song again or closes the sequencer. This program offers no
// operation that loads or plays music; the sound system keeps the table, the state of the song that plays
// and the end sequence's stop.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"

namespace vorna {

inline constexpr std::int32_t kMusicFullVolume = 255;
// Passes of the message pump that let the sequencer's last notification arrive after a stop.
inline constexpr int kMusicStopPumpPasses = 5;
inline constexpr int kMaxMusicPathBytes = 260;

struct MUSICRECORD {
    HANDLEHEAD head;
    std::int32_t playing;
    std::int32_t started;
    std::int32_t volume;
    std::uint8_t* midiData;
    std::int32_t midiBytes;
};

// The song that plays, kept in the sound system.
struct MUSICSTATE {
    std::int32_t playingHandle;   // 0 = none
    std::int32_t viaSoundHandle;  // the song plays as a sound handle, not through the sequencer
    std::uint32_t mciDevice;
    std::int32_t mciPlaying;
    std::int32_t mciLoop;
    char tempMidiPath[kMaxMusicPathBytes];  // the file the sequencer was opened on
    std::int32_t tempMidiExists;
};

int ResetMusicEntry(HANDLEHEAD* entry);
// Stops the song when it plays and frees its data.
int FreeMusicEntry(HANDLEHEAD* entry);

// The sequencer's end notification: a looping song plays again from its start (asking to be told again);
// otherwise a playing sequencer is closed. Returns 0.
int HandleMidiNotify();
// 0, or -1 for a handle that is not a valid music handle (or without a device).
int StopMusicHandle(int handle);
// 1 playing, 0 not, -1 for an invalid handle.
int IsMusicPlaying(int handle);
// The pump's music poll: -1 without a device or music table, else 0. The sequencer reports a song's end
// itself, so there is nothing to poll.
int PollMusicPlayState();
// The end sequence's stop: the song that plays is stopped and its handle deleted. Returns 0.
int StopCurrentMusic();
// The temporary MIDI file goes, when there is one.
void DeleteTemporaryMidiFile();

}  // namespace vorna
