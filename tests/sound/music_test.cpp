// Music: the song that plays through the sequencer is played again on its end notification when it loops
// and closed when it does not; stopping, the play state, the end sequence's stop and the deletion of a
// playing handle. The program offers no operation that loads or plays music, so the tests start a song
// the way such an operation would.
#include <cstdio>

#include "core/handle/handle_table.h"
#include "core/winapi/winapi_table.h"
#include "engine/window_messages.h"
#include "platform/midi/mci_sequencer.h"
#include "platform/window/message_queue.h"
#include "sound/music.h"
#include "sound/sound_handle.h"
#include "sound_test_support.h"
#include "support/midi_song.h"
#include "support/stand_in_window.h"

namespace vorna::test {
namespace {

constexpr int kStepFrames = 441;
constexpr char kSongPath[] = "song.mid";

MUSICRECORD* Music(int handle) {
    return reinterpret_cast<MUSICRECORD*>(CheckHandle(&g_soundSystem.musicTable, handle));
}

bool FileExists(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

class MusicTest : public SoundSystemTest {
  protected:
    void SetUp() override {
        // The sequencer joins the multimedia library before the engine binds it, as at start-up.
        plat::RegisterMidiModuleFunctions();
        UnbindOptionalApis();
        SoundSystemTest::SetUp();
        ASSERT_TRUE(window_.Open("MusicTest"));
        ASSERT_NE(g_winApi.mciSendCommandA, nullptr);
        WriteSong(kSongPath, OneNoteSong(kMidiTicksPerHalfSecond));
    }
    void TearDown() override {
        SoundSystemTest::TearDown();
        window_.Close();
    }

    // What a music player would do: a handle, the sequencer opened on the song's file and playing it
    // from the start, telling the main window when it ends.
    int PlayTestSong(int loop) {
        const int handle = AllocateHandle(&g_soundSystem.musicTable, -1);
        plat::MciOpenParms open{0, 0, plat::kMciSequencerType, kSongPath, nullptr};
        if (handle < 0 ||
            g_winApi.mciSendCommandA(0, plat::MCI_OPEN, plat::MCI_OPEN_TYPE | plat::MCI_OPEN_ELEMENT,
                                     reinterpret_cast<std::uintptr_t>(&open)) != 0) {
            return -1;
        }
        MUSICSTATE& music = g_soundSystem.music;
        music.mciDevice = open.deviceId;
        music.mciLoop = loop;
        std::snprintf(music.tempMidiPath, sizeof(music.tempMidiPath), "%s", kSongPath);
        music.tempMidiExists = 1;
        plat::MciPlayParms play{reinterpret_cast<std::uintptr_t>(window_.handle()), 0, 0};
        g_winApi.mciSendCommandA(music.mciDevice, plat::MCI_PLAY, plat::MCI_NOTIFY | plat::MCI_FROM,
                                 reinterpret_cast<std::uintptr_t>(&play));
        music.mciPlaying = 1;
        music.playingHandle = handle;
        Music(handle)->playing = 1;
        return handle;
    }

    // Renders until the sequencer's notification waits for the main window and hands it to the window
    // procedure's hand-off as the pump would; false when none came within two seconds.
    bool RenderAndDeliverNotification() {
        for (int rendered = 0; rendered < 4 * kMixFramesPerHalfSecond; rendered += kStepFrames) {
            plat::Message message{};
            if (plat::PeekMessage(&message, plat::PeekScope::OneWindow, window_.handle(),
                                  plat::PeekAction::Remove) &&
                message.message == plat::MM_MCINOTIFY) {
                plat::LRESULT result = 0;
                EXPECT_FALSE(HandOffWindowMessage(window_.handle(), message.message, message.wParam,
                                                  message.lParam, &result));
                return true;
            }
            Render(kStepFrames);
        }
        return false;
    }

    static int Peak(const std::vector<std::int16_t>& samples) {
        int peak = 0;
        for (const std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

    // The sequencer's mode, or 0 when it is closed.
    static std::uint32_t SequencerMode() {
        plat::MciStatusParms status{0, 0, plat::MCI_STATUS_MODE, 0};
        if (g_winApi.mciSendCommandA(g_soundSystem.music.mciDevice, plat::MCI_STATUS, plat::MCI_STATUS_ITEM,
                                     reinterpret_cast<std::uintptr_t>(&status)) != 0) {
            return 0;
        }
        return static_cast<std::uint32_t>(status.result);
    }

    StandInMainWindow window_;
};

TEST_F(MusicTest, LoopingSongPlaysAgainOnItsEndNotification) {
    const int handle = PlayTestSong(1);
    ASSERT_GE(handle, 0);
    EXPECT_GT(Peak(Render(kStepFrames * 4)), 1000);
    for (int loop = 0; loop < 2; ++loop) {
        SCOPED_TRACE(loop);
        ASSERT_TRUE(RenderAndDeliverNotification());
        EXPECT_EQ(g_soundSystem.music.mciPlaying, 1);
        EXPECT_EQ(SequencerMode(), plat::MCI_MODE_PLAY);
        EXPECT_GT(Peak(Render(kStepFrames * 4)), 1000);
    }
    EXPECT_EQ(IsMusicPlaying(handle), 1);
}

TEST_F(MusicTest, SongThatDoesNotLoopClosesOnItsEndNotification) {
    const int handle = PlayTestSong(0);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(RenderAndDeliverNotification());
    EXPECT_EQ(g_soundSystem.music.mciPlaying, 0);
    EXPECT_EQ(SequencerMode(), 0u);
    EXPECT_EQ(IsMusicPlaying(handle), 0);
    // A late notification finds nothing to do.
    EXPECT_EQ(HandleMidiNotify(), 0);
    EXPECT_EQ(SequencerMode(), 0u);
}

TEST_F(MusicTest, StopEndsTheSongAndItsTemporaryFile) {
    const int handle = PlayTestSong(1);
    ASSERT_GE(handle, 0);
    Render(kStepFrames * 4);
    EXPECT_EQ(StopMusicHandle(handle), 0);
    EXPECT_EQ(SequencerMode(), 0u);
    EXPECT_EQ(IsMusicPlaying(handle), 0);
    EXPECT_EQ(Music(handle)->playing, 0);
    EXPECT_FALSE(FileExists(kSongPath));
    EXPECT_EQ(g_soundSystem.music.tempMidiExists, 0);
    EXPECT_EQ(Peak(Render(kMixFramesPerHalfSecond)), 0);
    EXPECT_EQ(StopMusicHandle(handle + 1), -1);
    EXPECT_EQ(IsMusicPlaying(-1), -1);
}

TEST_F(MusicTest, EndSequenceStopsAndDeletesThePlayingSong) {
    const int handle = PlayTestSong(1);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(StopCurrentMusic(), 0);
    EXPECT_EQ(g_soundSystem.music.playingHandle, 0);
    EXPECT_EQ(Music(handle), nullptr);
    EXPECT_EQ(SequencerMode(), 0u);
    EXPECT_EQ(StopCurrentMusic(), 0);
}

TEST_F(MusicTest, EndSequenceStopsMusicPlayingAsASoundHandle) {
    WriteFile("tune.wav", PcmWave(2, 44100, RampFrames(44100)));
    const int sound = LoadSoundFile("tune.wav", 1, -1);
    ASSERT_GE(sound, 0);
    ASSERT_EQ(PlaySoundHandle(sound, SOUNDPLAY_LOOP, 1), 0);
    const int handle = AllocateHandle(&g_soundSystem.musicTable, -1);
    g_soundSystem.music.playingHandle = sound;
    g_soundSystem.music.viaSoundHandle = 1;
    EXPECT_EQ(IsMusicPlaying(handle), 1);
    EXPECT_EQ(StopCurrentMusic(), 0);
    EXPECT_EQ(IsSoundPlaying(sound), -1);
    EXPECT_EQ(g_soundSystem.music.playingHandle, 0);
    EXPECT_EQ(IsMusicPlaying(handle), 0);
}

TEST_F(MusicTest, ShutDownStopsAPlayingSong) {
    ASSERT_GE(PlayTestSong(1), 0);
    const std::uint32_t device = g_soundSystem.music.mciDevice;
    EXPECT_EQ(ShutDownSoundSystem(), 0);
    EXPECT_FALSE(FileExists(kSongPath));
    plat::MciStatusParms status{0, 0, plat::MCI_STATUS_MODE, 0};
    EXPECT_EQ(g_winApi.mciSendCommandA(device, plat::MCI_STATUS, plat::MCI_STATUS_ITEM,
                                       reinterpret_cast<std::uintptr_t>(&status)),
              plat::kMciErrInvalidDeviceId);
}

TEST_F(MusicTest, HooksWithoutMusic) {
    EXPECT_EQ(PollMusicPlayState(), 0);
    EXPECT_EQ(StopCurrentMusic(), 0);
    EXPECT_EQ(HandleMidiNotify(), 0);
    ShutDownSoundSystem();
    EXPECT_EQ(PollMusicPlayState(), -1);
    EXPECT_EQ(StopCurrentMusic(), 0);
}

}  // namespace
}  // namespace vorna::test
