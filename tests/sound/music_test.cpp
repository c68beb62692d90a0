// Music: the song that plays through the sequencer is played again on its end notification when it loops
// and closed when it does not; stopping, the play state, the end sequence's stop and the deletion of a
// playing handle. Songs are started as a music player would (music_creator.h).
#include "sound/music.h"
#include "core/handle/handle_table.h"
#include "core/winapi/winapi_table.h"
#include "engine/window_messages.h"
#include "music_creator.h"
#include "platform/midi/mci_sequencer.h"
#include "platform/window/message_queue.h"
#include "sound/sound_handle.h"
#include "sound_test_support.h"
#include "support/midi_song.h"
#include "support/stand_in_window.h"

namespace vorna::test {
namespace {

// Each render step is this many frames. RenderAndDeliverNotification looks for a notification
// between steps, and the tests render four steps to sample the song's output.
constexpr int kStepFrames = 441;
constexpr char kSongPath[] = "song.mid";

// Looks the handle up in the music table. Whatever CheckHandle gives for a freed handle is what
// EndSequenceStopsAndDeletesThePlayingSong expects to be null.
MUSICRECORD* Music(int handle) {
    return reinterpret_cast<MUSICRECORD*>(CheckHandle(&g_soundSystem.musicTable, handle));
}

class MusicTest : public SoundSystemTest {
  protected:
    void SetUp() override {
        // The sequencer joins the multimedia library before the engine binds it, as at start-up.
        plat::RegisterMidiModuleFunctions();
        // The optional APIs are unbound before the base set-up, which starts the sound system. The
        // assertion after the window opens checks that the MCI entry point is bound.
        UnbindOptionalApis();
        SoundSystemTest::SetUp();
        ASSERT_TRUE(window_.Open("MusicTest"));
        ASSERT_NE(g_winApi.mciSendCommandA, nullptr);
        // Each test starts from a freshly written one-note song. StartTestSong records this file
        // as the temporary MIDI path, so stopping or shut-down deletes it.
        WriteSong(kSongPath, OneNoteSong(kMidiTicksPerHalfSecond));
    }
    void TearDown() override {
        // The sound system shuts down while the window that the sequencer notifies is still open.
        SoundSystemTest::TearDown();
        window_.Close();
    }

    int PlayTestSong(int loop) { return StartTestSong(kSongPath, loop, window_.handle()); }

    // Renders until the sequencer's notification waits for the main window and hands it to the window
    // procedure's hand-off as the pump would; false when none came within two seconds.
    bool RenderAndDeliverNotification() {
        // Each pass removes one of the window's messages and drops any that is not MM_MCINOTIFY. A
        // render step follows each peek, so the notification can arrive within the frames
        // rendered.
        for (int rendered = 0; rendered < 4 * kMixFramesPerHalfSecond; rendered += kStepFrames) {
            plat::Message message{};
            if (plat::PeekMessage(&message, plat::PeekScope::OneWindow, window_.handle(),
                                  plat::PeekAction::Remove) &&
                message.message == plat::MM_MCINOTIFY) {
                plat::LRESULT result = 0;
                // The notification goes through the hand-off a pump would use, and the tests then
                // see its effect on the music state, with false expected back.
                EXPECT_FALSE(HandOffWindowMessage(window_.handle(), message.message, message.wParam,
                                                  message.lParam, &result));
                return true;
            }
            Render(kStepFrames);
        }
        return false;
    }

    // The peak is taken in int, so -32768 becomes 32768 without overflow. The tests read a peak
    // above 1000 as the song sounding and 0 as silence.
    static int Peak(const std::vector<std::int16_t>& samples) {
        int peak = 0;
        for (const std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

    StandInMainWindow window_;
};

TEST_F(MusicTest, LoopingSongPlaysAgainOnItsEndNotification) {
    const int handle = PlayTestSong(1);
    ASSERT_GE(handle, 0);
    // The song sounds before its first end.
    EXPECT_GT(Peak(Render(kStepFrames * 4)), 1000);
    // Two rounds show the loop repeats rather than playing once more. Each end notification
    // restarts the sequencer in play mode, and the mix carries the song again.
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
    // Without loop the notification closes the device, so the status query fails and SequencerMode
    // gives 0.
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
    // Stopping closes the sequencer and clears the record's playing flag. It also deletes the
    // temporary file, which is kSongPath itself because StartTestSong marked it so, and clears
    // tempMidiExists.
    EXPECT_EQ(StopMusicHandle(handle), 0);
    EXPECT_EQ(SequencerMode(), 0u);
    EXPECT_EQ(IsMusicPlaying(handle), 0);
    EXPECT_EQ(Music(handle)->playing, 0);
    EXPECT_FALSE(std::filesystem::exists(kSongPath));
    EXPECT_EQ(g_soundSystem.music.tempMidiExists, 0);
    EXPECT_EQ(Peak(Render(kMixFramesPerHalfSecond)), 0);
    // handle + 1 was never allocated, so it is refused with -1, and so is -1 for the play query.
    EXPECT_EQ(StopMusicHandle(handle + 1), -1);
    EXPECT_EQ(IsMusicPlaying(-1), -1);
}

TEST_F(MusicTest, EndSequenceStopsAndDeletesThePlayingSong) {
    const int handle = PlayTestSong(1);
    ASSERT_GE(handle, 0);
    // The end sequence frees the playing handle and sets playingHandle to 0. A second call with no
    // song still returns 0.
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
    // This music handle is allocated but never played. playingHandle names the sound handle and
    // viaSoundHandle is set, so IsMusicPlaying and StopCurrentMusic follow the looping sound, and
    // the music reports 1.
    const int handle = AllocateHandle(&g_soundSystem.musicTable, -1);
    g_soundSystem.music.playingHandle = sound;
    g_soundSystem.music.viaSoundHandle = 1;
    EXPECT_EQ(IsMusicPlaying(handle), 1);
    EXPECT_EQ(StopCurrentMusic(), 0);
    // -1 shows the sound handle was deleted, not only stopped.
    EXPECT_EQ(IsSoundPlaying(sound), -1);
    EXPECT_EQ(g_soundSystem.music.playingHandle, 0);
    EXPECT_EQ(IsMusicPlaying(handle), 0);
}

TEST_F(MusicTest, ShutDownStopsAPlayingSong) {
    ASSERT_GE(PlayTestSong(1), 0);
    // The device id is read before shut-down, so the status query afterwards can address the
    // closed device, which answers with the invalid-device error.
    const std::uint32_t device = g_soundSystem.music.mciDevice;
    EXPECT_EQ(ShutDownSoundSystem(), 0);
    EXPECT_FALSE(std::filesystem::exists(kSongPath));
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
    // After shut-down, polling refuses with -1 while StopCurrentMusic still returns 0.
    EXPECT_EQ(PollMusicPlayState(), -1);
    EXPECT_EQ(StopCurrentMusic(), 0);
}

}  // namespace
}  // namespace vorna::test
