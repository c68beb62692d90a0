// The song that plays: the sequencer's notification, stopping, the play state and the end sequence's stop.
// All of it runs on the main thread.
#include "core/lifecycle/message_pump.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/midi/mci_sequencer.h"
#include "platform/os/file.h"
#include "sound/music.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

MUSICRECORD* FindMusicEntry(int handle) {
    // Without a sound device the lookup gives null, which the callers turn into -1.
    if (!HasSoundDevice()) return nullptr;
    return reinterpret_cast<MUSICRECORD*>(CheckHandle(&g_soundSystem.musicTable, handle));
}

std::uint32_t SendToSequencer(std::uint32_t message, std::uintptr_t flags, void* parameters) {
    // Without the media-control entry point, the command fails as a hardware error instead of
    // calling through null.
    if (g_winApi.mciSendCommandA == nullptr) return plat::kMciErrHardware;
    return g_winApi.mciSendCommandA(g_soundSystem.music.mciDevice, message, flags,
                                    reinterpret_cast<std::uintptr_t>(parameters));
}

// The song that plays as a sound handle stops with that handle.
void EndSoundHandleMusic() {
    MUSICSTATE& music = g_soundSystem.music;
    // Here playingHandle is a sound handle. It is stopped and removed before the state is cleared.
    StopSoundHandle(music.playingHandle);
    RemoveSoundHandle(music.playingHandle);
    music.playingHandle = 0;
    music.viaSoundHandle = 0;
}

}  // namespace

int HandleMidiNotify() {
    MUSICSTATE& music = g_soundSystem.music;
    // For a loop, play restarts from position 0 (MCI_FROM), and MCI_NOTIFY asks for another end
    // notification sent to the main window.
    if (music.mciLoop != 0) {
        plat::MciPlayParms play{reinterpret_cast<std::uintptr_t>(g_windowState.mainWindow), 0, 0};
        SendToSequencer(plat::MCI_PLAY, plat::MCI_NOTIFY | plat::MCI_FROM, &play);
        music.mciPlaying = 1;
    } else if (music.mciPlaying != 0) {
        // Only a playing sequencer is closed, so a notification that arrives after the close does
        // nothing.
        SendToSequencer(plat::MCI_CLOSE, 0, nullptr);
        music.mciPlaying = 0;
    }
    return 0;
}

int StopMusicHandle(int handle) {
    MUSICRECORD* entry = FindMusicEntry(handle);
    if (entry == nullptr) return -1;
    MUSICSTATE& music = g_soundSystem.music;
    if (music.viaSoundHandle != 0 && music.playingHandle != 0) {
        EndSoundHandleMusic();
        return 0;
    }
    // Clearing the loop first makes HandleMidiNotify close the sequencer instead of replaying the
    // song.
    music.mciLoop = 0;
    HandleMidiNotify();
    // Pumping lets the sequencer's last notification be handled now, before the entry's state is
    // reset.
    for (int pass = 0; pass < kMusicStopPumpPasses; ++pass) PumpWindowMessages();
    // The file is deleted only after the close, because the sequencer was opened on it.
    DeleteTemporaryMidiFile();
    entry->playing = 0;
    entry->started = 0;
    return 0;
}

int IsMusicPlaying(int handle) {
    if (FindMusicEntry(handle) == nullptr) return -1;
    const MUSICSTATE& music = g_soundSystem.music;
    // A song played as a sound handle reports that handle's state.
    if (music.viaSoundHandle != 0 && music.playingHandle != 0) return IsSoundPlaying(music.playingHandle);
    return music.mciPlaying != 0 ? 1 : 0;
}

int PollMusicPlayState() {
    if (!HasSoundDevice() || g_soundSystem.musicTable.setUp == 0) return -1;
    return 0;
}

int StopCurrentMusic() {
    MUSICSTATE& music = g_soundSystem.music;
    if (music.playingHandle == 0) return 0;
    if (music.viaSoundHandle != 0) {
        EndSoundHandleMusic();
        return 0;
    }
    const int handle = music.playingHandle;
    StopMusicHandle(handle);
    // Besides the stop that StopMusicHandle gives, the end sequence also frees the handle from the
    // music table.
    FreeHandle(&g_soundSystem.musicTable, handle);
    music.playingHandle = 0;
    return 0;
}

void DeleteTemporaryMidiFile() {
    MUSICSTATE& music = g_soundSystem.music;
    if (music.tempMidiExists == 0) return;
    plat::DeleteFileAtPath(music.tempMidiPath);
    music.tempMidiExists = 0;
}

}  // namespace vorna
