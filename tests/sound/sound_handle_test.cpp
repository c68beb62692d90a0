// Sound handles on the manual null back end: loading, playing, volume, the buffer rotation, the stream
// threshold, activation pause and resume.
#include "sound/sound_handle.h"
#include "core/activation/activation.h"
#include "core/async/async_workers.h"
#include "core/lifecycle/run_state.h"
#include "platform/os/thread.h"
#include "sound_test_support.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

class SoundHandleTest : public SoundSystemTest {
  protected:
    // Writes the bytes as a file and loads it with the given buffer count, giving the handle or -1
    // as LoadSoundFile does.
    static int LoadWave(const char* name, const Bytes& file, int bufferCount = 1) {
        WriteFile(name, file);
        return LoadSoundFile(name, bufferCount, -1);
    }
    static SOUNDRECORD* Entry(int handle) { return FindSoundEntry(handle, 0); }
    // Gives the play cursor of one buffer in bytes. The tests compare it with frames × 4, the size
    // of a 16-bit stereo frame.
    static std::uint32_t Cursor(SOUNDBUFFER& buffer) {
        std::uint32_t cursor = 0;
        ReadSoundBufferPosition(&buffer, &cursor, nullptr);
        return cursor;
    }
};

TEST_F(SoundHandleTest, VolumeMapsToHundredthsOfADecibelAndTheMixFollows) {
    // 441 frames of level 30000 are on both channels, and looping keeps the buffer sounding
    // through every case.
    const int handle = LoadWave("level.wav", PcmWave(2, 44100, std::vector<std::int16_t>(2 * 441, 30000)));
    ASSERT_GE(handle, 0);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_LOOP, 1), 0);
    // Volumes map to hundredths of a decibel: 0 to the floor of -10000, and 255 or more to 0. For
    // example, 128 gives -299, a gain of 10^(-299/2000) ≈ 0.709, so the mix should read about
    // 21270.
    const std::pair<int, int> cases[] = {{0, -10000}, {1, -2406}, {128, -299}, {254, -1}, {255, 0}, {300, 0}};
    for (const auto& [volume, hundredths] : cases) {
        SCOPED_TRACE(volume);
        ASSERT_EQ(SetSoundVolume(volume, handle), 0);
        EXPECT_EQ(Entry(handle)->volume, hundredths);
        // -10000 is checked as full silence rather than as 10^-5 of the level.
        const double gain = hundredths == -10000 ? 0.0 : std::pow(10.0, hundredths / 2000.0);
        // 16 frames give 32 interleaved samples. Samples 30 and 31 are the left and right of the
        // last frame, rendered after the new volume took effect.
        const std::vector<std::int16_t> out = Render(16);
        EXPECT_NEAR(out[30], 30000 * gain, 1.0);
        EXPECT_NEAR(out[31], 30000 * gain, 1.0);
    }
    EXPECT_EQ(SetSoundVolume(100, handle + 1), -1);
}

// Recorders write a list chunk before the format, and an extensible format: such a file plays its samples.
TEST_F(SoundHandleTest, ARecordersWaveFilePlaysItsSamples) {
    const std::vector<std::int16_t> samples = RampFrames(300);
    // The LIST chunk before fmt must be skipped and the extensible format read as plain PCM for
    // the 300 frames to come out unchanged.
    const int handle =
        LoadWave("recorder.wav", RiffWave({{"LIST", Bytes(27, 'i')},
                                           {"fmt ", ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 44100, 16)},
                                           {"data", SamplesAsBytes(samples)}}));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(GetSoundSampleCount(handle), 300);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    EXPECT_EQ(Render(300), samples);
}

TEST_F(SoundHandleTest, FourPlaysOfAThreeBufferSoundRestartTheOldest) {
    // Asking for 3 buffers lets three plays of the same sound overlap.
    const int handle = LoadWave("three.wav", PcmWave(2, 44100, RampFrames(4000)), 3);
    ASSERT_GE(handle, 0);
    SOUNDRECORD* entry = Entry(handle);
    ASSERT_EQ(entry->bufferCount, 3);
    // Each play starts the next buffer, and 100 frames render before the next play, so the buffers
    // end 300, 200 and 100 frames in.
    for (int play = 0; play < 3; ++play) {
        ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
        Render(100);
    }
    // The rotation starts after buffer 0, so the first play went to buffer 1.
    EXPECT_EQ(Cursor(entry->buffers[1]), 300u * 4);
    EXPECT_EQ(Cursor(entry->buffers[2]), 200u * 4);
    EXPECT_EQ(Cursor(entry->buffers[0]), 100u * 4);
    // A fourth play finds no idle buffer and restarts the one furthest along, buffer 1, from zero.
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    EXPECT_EQ(entry->currentBuffer, 1);
    EXPECT_EQ(Cursor(entry->buffers[1]), 0u);
    // The ramp value equals the frame index. The first sample therefore mixes buffer 1 at frame 0,
    // buffer 2 at 200 and buffer 0 at 100.
    EXPECT_EQ(Render(1)[0], 0 + 200 + 100);
    EXPECT_EQ(IsSoundPlaying(handle), 1);

    const int many = LoadWave("many.wav", PcmWave(2, 44100, RampFrames(16)), 12);
    ASSERT_GE(many, 0);
    // A request for 12 buffers is cut to kMaxSoundBuffers.
    EXPECT_EQ(Entry(many)->bufferCount, kMaxSoundBuffers);
}

TEST_F(SoundHandleTest, PlayWithoutRewindingContinues) {
    const int handle = LoadWave("ramp.wav", PcmWave(2, 44100, RampFrames(1000)));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    Render(100);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 0), 0);  // still playing: nothing happens
    // Play without rewind left the cursor at frame 100, whose ramp value is 100.
    EXPECT_EQ(Render(1)[0], 100);
    ASSERT_EQ(StopSoundHandle(handle), 0);
    EXPECT_EQ(IsSoundPlaying(handle), 0);
    // While the sound is stopped, the mix is silent.
    EXPECT_EQ(Render(5)[0], 0);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 0), 0);
    // Frame 100 was rendered before the stop, so play without rewind resumes at frame 101.
    EXPECT_EQ(Render(1)[0], 101);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    // Rewinding restarts at frame 0.
    EXPECT_EQ(Render(1)[0], 0);
    EXPECT_EQ(GetSoundSampleCount(handle), 1000);
    // 1000 frames at 44100 Hz last 22.67 ms, truncated to 22.
    EXPECT_EQ(GetSoundDurationMs(handle), 22);
}

TEST_F(SoundHandleTest, OneHundredAndEightySecondsStayOrdinaryAndOneMoreStreams) {
    // This is mono 8-bit silence at 8000 Hz, one byte per frame, so each second is 8000 data
    // bytes.
    const auto silence = [](int seconds) {
        return RiffWave({{"fmt ", FormatBody(plat::kWaveFormatPcm, 1, 8000, 8)},
                         {"data", Bytes(static_cast<std::size_t>(seconds) * 8000, 0x80)}});
    };
    const int ordinary = LoadWave("180.wav", silence(180));
    const int stream = LoadWave("181.wav", silence(181));
    ASSERT_GE(ordinary, 0);
    ASSERT_GE(stream, 0);
    // 180 s, 1,440,000 bytes, loads as an ordinary buffer. 181 s, 1,448,000 bytes, streams and
    // still reports the full sample count and 181000 ms.
    EXPECT_EQ(Entry(ordinary)->streamFlag, 0);
    EXPECT_EQ(Entry(stream)->streamFlag, 1);
    EXPECT_EQ(GetSoundSampleCount(stream), 181 * 8000);
    EXPECT_EQ(GetSoundDurationMs(stream), 181000);
}

TEST_F(SoundHandleTest, ActivationResumesExactlyWhatWasPlaying) {
    // 2000 frames of level 1000 are on both channels.
    const Bytes file = PcmWave(2, 44100, std::vector<std::int16_t>(2 * 2000, 1000));
    const int looping = LoadWave("a.wav", file);
    const int once = LoadWave("b.wav", file);
    const int idle = LoadWave("c.wav", file);
    ASSERT_EQ(PlaySoundHandle(looping, SOUNDPLAY_LOOP, 1), 0);
    ASSERT_EQ(PlaySoundHandle(once, SOUNDPLAY_BACKGROUND, 1), 0);
    Render(10);
    ASSERT_NE(g_activationHooks.suspendAllSounds, nullptr);
    // Pausing stops both playing sounds and notes which ones played.
    g_activationHooks.suspendAllSounds(1);
    EXPECT_EQ(IsSoundPlaying(looping), 0);
    EXPECT_EQ(IsSoundPlaying(once), 0);
    EXPECT_EQ(Render(1)[0], 0);
    g_activationHooks.suspendAllSounds(1);  // a second pause keeps what the first remembered
    // Resume restarts only what played, so the idle sound stays silent. The first sample is the
    // two resumed sounds summed, 1000 + 1000.
    g_activationHooks.suspendAllSounds(0);
    EXPECT_EQ(IsSoundPlaying(looping), 1);
    EXPECT_EQ(IsSoundPlaying(once), 1);
    EXPECT_EQ(IsSoundPlaying(idle), 0);
    EXPECT_EQ(Render(1)[0], 2000);
    std::uint32_t status = 0;
    // The looping sound resumes with its loop flag, so after 3000 more frames, past the 2000-frame
    // end, it still plays while the one-shot has ended.
    QuerySoundBufferPlaying(&Entry(looping)->buffers[0], &status);
    EXPECT_NE(status & plat::kStatusLooping, 0u);
    Render(3000);
    EXPECT_EQ(IsSoundPlaying(looping), 1);
    EXPECT_EQ(IsSoundPlaying(once), 0);
}

TEST_F(SoundHandleTest, WaitingPlayReturnsAtTheEnd) {
    // The system restarts on the realtime back end, where the cursor moves without Render, so a
    // waiting play can reach the sound's end.
    ShutDownSoundSystem();
    plat::SetAudioBackend(plat::AudioBackendKind::RealtimeNull);
    ASSERT_EQ(StartUpSoundSystem(), 0);
    // 2205 frames are 50 ms at 44100 Hz.
    const int handle = LoadWave("short.wav", PcmWave(2, 44100, RampFrames(2205)));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_WAIT, 1), 0);
    EXPECT_EQ(IsSoundPlaying(handle), 0);
}

TEST_F(SoundHandleTest, BackgroundLoadsFinishOnAWorker) {
    // With the async loader and its two workers running and background loading on, both loads
    // return a handle at once.
    ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    WriteFile("later.wav", PcmWave(2, 44100, RampFrames(500)));
    SetBackgroundLoading(1);
    const int handle = LoadSoundFile("later.wav", 2, -1);
    const int missing = LoadSoundFile("never.wav", 1, -1);
    SetBackgroundLoading(0);
    ASSERT_GE(handle, 0);
    ASSERT_GE(missing, 0);  // the failure shows later, when the job deletes the handle
    // The loaded sound becomes reachable through CheckLoadedHandle once its worker finishes, while
    // the missing file's handle leaves the table.
    ASSERT_TRUE(WaitUntil([&] {
        return CheckLoadedHandle(&g_soundSystem.soundTable, handle) != nullptr &&
               CheckHandle(&g_soundSystem.soundTable, missing) == nullptr;
    }));
    EXPECT_EQ(Entry(handle)->bufferCount, 2);
    EXPECT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    // Sample 4 is frame 2's left channel, whose ramp value is 2.
    EXPECT_EQ(Render(3)[4], 2);
    EXPECT_EQ(IsSoundPlaying(missing), -1);
    // The workers stop before the loader shuts down.
    StopAsyncLoadThreads();
    ShutDownAsyncLoad();
}

TEST_F(SoundHandleTest, LoadFailuresGiveMinusOneAndALogLine) {
    EXPECT_EQ(LoadSoundFile("missing.wav", 1, -1), -1);
    // A 24-bit format is refused when its buffer is made.
    const Bytes wide =
        RiffWave({{"fmt ", FormatBody(plat::kWaveFormatPcm, 2, 44100, 24)}, {"data", Bytes(6 * 100, 0)}});
    EXPECT_EQ(LoadWave("wide.wav", wide), -1);
    // The log must hold a line for each failure, the first naming missing.wav.
    const std::string log = ReadTestLog();
    EXPECT_NE(log.find("右記のファイルのオープンに失敗しました：missing.wav"), std::string::npos);
    EXPECT_NE(log.find("ストリーム風サウンドバッファの作成に失敗しました"), std::string::npos);
    // Neither failure leaves a handle in the table.
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

TEST_F(SoundHandleTest, NothingWorksWithoutTheSystem) {
    const int handle = LoadWave("x.wav", PcmWave(2, 44100, RampFrames(10)));
    ASSERT_GE(handle, 0);
    // Starting a system that already runs is refused.
    EXPECT_EQ(StartUpSoundSystem(), -1);
    ASSERT_EQ(ShutDownSoundSystem(), 0);
    // A second shut-down is refused, and the first one cleared the activation hook.
    EXPECT_EQ(ShutDownSoundSystem(), -1);
    EXPECT_EQ(g_activationHooks.suspendAllSounds, nullptr);
    // Every operation refuses with -1 while the system is down, loading included.
    EXPECT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), -1);
    EXPECT_EQ(IsSoundPlaying(handle), -1);
    EXPECT_EQ(StopSoundHandle(handle), -1);
    EXPECT_EQ(SetSoundVolume(10, handle), -1);
    EXPECT_EQ(LoadSoundFile("x.wav", 1, -1), -1);
    ASSERT_EQ(StartUpSoundSystem(), 0);
    // Handles do not outlive a restart, so the old one is unknown to the new table.
    EXPECT_EQ(IsSoundPlaying(handle), -1);
}

}  // namespace
}  // namespace vorna::test
