// Where the engine hands sound its work, on a running engine with sound on the manual audio back end: the
// sequencer's end notification reaches music through the pump and the window procedure, and the end
// sequence stops the song that plays.
#include <gtest/gtest.h>
#include <vorna.h>

#include <filesystem>

#include "core_lifecycle/engine_test_support.h"
#include "platform/audio/sound_device.h"
#include "sound/music_creator.h"
#include "support/midi_song.h"

namespace vorna {
namespace {

constexpr int kStepFrames = 441;
constexpr char kSongPath[] = "song.mid";

class SoundJoinsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        g_runState.soundOff = 0;
        plat::SetAudioBackend(plat::AudioBackendKind::ManualNull);
        test::WriteSong(kSongPath, test::OneNoteSong(test::kMidiTicksPerHalfSecond));
        ASSERT_EQ(InitializeEngine(), 0);
        ASSERT_TRUE(HasSoundDevice());
    }
    void TearDown() override {
        testing::EngineTest::TearDown();
        plat::SetAudioBackend(plat::AudioBackendKind::System);
    }

    static void RenderHalfSeconds(int halfSeconds) {
        std::vector<std::int16_t> out(kStepFrames * 2);
        for (int frames = 0; frames < halfSeconds * test::kMixFramesPerHalfSecond; frames += kStepFrames) {
            g_soundSystem.device->RenderFrames(out.data(), kStepFrames);
        }
    }
};

TEST_F(SoundJoinsTest, EndNotificationPlaysALoopingSongAgainThroughThePump) {
    ASSERT_GE(test::StartTestSong(kSongPath, 1, g_windowState.mainWindow), 0);
    RenderHalfSeconds(2);
    // The song has ended; its notification waits for the pump.
    EXPECT_EQ(test::SequencerMode(), plat::MCI_MODE_STOP);
    for (int pass = 0; pass < 5 && test::SequencerMode() != plat::MCI_MODE_PLAY; ++pass) {
        ASSERT_EQ(HandleMessages(), 0);
    }
    EXPECT_EQ(test::SequencerMode(), plat::MCI_MODE_PLAY);
    EXPECT_EQ(g_soundSystem.music.mciPlaying, 1);
}

TEST_F(SoundJoinsTest, EndSequenceStopsTheSongThatPlays) {
    ASSERT_GE(test::StartTestSong(kSongPath, 1, g_windowState.mainWindow), 0);
    const std::uint32_t device = g_soundSystem.music.mciDevice;
    EXPECT_EQ(TerminateEngine(), 0);
    EXPECT_FALSE(std::filesystem::exists(kSongPath));
    EXPECT_EQ(plat::SendMciCommand(device, plat::MCI_STOP, 0, 0), plat::kMciErrInvalidDeviceId);
    EXPECT_EQ(g_soundSystem.music.playingHandle, 0);
}

}  // namespace
}  // namespace vorna
