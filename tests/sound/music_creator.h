// What a music player would do, for tests: the program offers no operation that loads or plays music.
#pragma once

#include <cstdio>

#include "core/handle/handle_table.h"
#include "core/winapi/winapi_table.h"
#include "platform/midi/mci_sequencer.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace vorna::test {

// A music handle, the sequencer opened on the song's file and playing it from the start, telling window
// when it ends; the music state names it the song that plays. The handle, or -1.
inline int StartTestSong(const char* path, int loop, plat::WindowHandle window) {
    const int handle = AllocateHandle(&g_soundSystem.musicTable, -1);
    plat::MciOpenParms open{0, 0, plat::kMciSequencerType, path, nullptr};
    if (handle < 0 || g_winApi.mciSendCommandA == nullptr ||
        g_winApi.mciSendCommandA(0, plat::MCI_OPEN, plat::MCI_OPEN_TYPE | plat::MCI_OPEN_ELEMENT,
                                 reinterpret_cast<std::uintptr_t>(&open)) != 0) {
        return -1;
    }
    MUSICSTATE& music = g_soundSystem.music;
    music.mciDevice = open.deviceId;
    music.mciLoop = loop;
    std::snprintf(music.tempMidiPath, sizeof(music.tempMidiPath), "%s", path);
    music.tempMidiExists = 1;
    plat::MciPlayParms play{reinterpret_cast<std::uintptr_t>(window), 0, 0};
    g_winApi.mciSendCommandA(music.mciDevice, plat::MCI_PLAY, plat::MCI_NOTIFY | plat::MCI_FROM,
                             reinterpret_cast<std::uintptr_t>(&play));
    music.mciPlaying = 1;
    music.playingHandle = handle;
    reinterpret_cast<MUSICRECORD*>(CheckHandle(&g_soundSystem.musicTable, handle))->playing = 1;
    return handle;
}

// The sequencer's mode, or 0 when it is closed.
inline std::uint32_t SequencerMode() {
    plat::MciStatusParms status{0, 0, plat::MCI_STATUS_MODE, 0};
    if (plat::SendMciCommand(g_soundSystem.music.mciDevice, plat::MCI_STATUS, plat::MCI_STATUS_ITEM,
                             reinterpret_cast<std::uintptr_t>(&status)) != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(status.result);
}

}  // namespace vorna::test
