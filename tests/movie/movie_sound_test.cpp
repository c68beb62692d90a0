// A Theora movie with a Vorbis stream plays its sound as a stream sound of the same file, and its frames
// follow the sound's play position, not the clock; without a sound device it plays on the clock.
#include <gtest/gtest.h>

#include <atomic>

#include "core/system/clock.h"
#include "core/system/system_info.h"
#include "movie/handle/movie_record.h"
#include "movie_test_support.h"
#include "sound/sound_handle.h"
#include "sound/sound_test_support.h"
#include "sound/stream_sound.h"

namespace vorna {
namespace {

constexpr int kFrames = 30;
constexpr int kFramesPerPass = 1323;  // 30 ms of mixing at 44100 Hz
constexpr double kFramesPerMs = 30.0 / 1000.0;

std::atomic<std::uint64_t> g_fakeMicroseconds{1000000};

std::uint64_t FakeCounter() {
    return g_fakeMicroseconds.load();
}

class MovieSoundTest : public test::SoundSystemTest {
  protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        BuildYuvToRgbTables();
        saved_ = g_systemInfo;
        g_systemInfo.usePerformanceCounter = 1;
        g_systemInfo.performanceFrequency = 1000000;
        SetPerformanceCounterSource(FakeCounter);
        SetFileSystemOps(nullptr);
        ASSERT_EQ(StartUpMovieSystem(), 0);
        test::TheoraMovieRecipe recipe;
        recipe.frames = kFrames;
        recipe.withVorbis = true;
        test::WriteBytes("voiced.ogv", test::EncodeTheoraMovie(recipe).bytes);
    }

    void TearDown() override {
        ShutDownMovieSystem();
        SetPerformanceCounterSource(nullptr);
        const std::int32_t processors = g_systemInfo.processorCount;
        g_systemInfo = saved_;
        g_systemInfo.processorCount = processors;
        SoundSystemTest::TearDown();
    }

    // Mixing time passes as the sound thread would serve it.
    static void PlayPasses(int passes) {
        for (int pass = 0; pass < passes; ++pass) {
            RefillAllStreamSounds();
            Render(kFramesPerPass);
        }
    }

    SYSTEMINFO saved_{};
};

TEST_F(MovieSoundTest, FramesFollowTheSoundsPlayPositionNotTheClock) {
    const int handle = OpenMovieFile(nullptr, "voiced.ogv", nullptr, nullptr, 0);
    ASSERT_GE(handle, 0);
    const MOVIERECORD* movie = GetMovieRecord(handle);
    ASSERT_GE(movie->soundHandle, 0) << "the Vorbis stream did not become a sound";
    ASSERT_EQ(PlayMovieHandle(handle, 1, 0), 0);
    EXPECT_EQ(IsSoundPlaying(movie->soundHandle), 1);
    g_fakeMicroseconds += 10000000;  // the clock runs far ahead; the sound has not played yet
    ASSERT_EQ(AdvanceMovieFrame(handle), 0);
    EXPECT_LE(GetTheoraFrameNumber(movie->decoder), 1);
    PlayPasses(16);  // 480 ms
    ASSERT_EQ(AdvanceMovieFrame(handle), 0);
    const int expected = static_cast<int>(GetSoundPlayTimeMs(movie->soundHandle) * kFramesPerMs);
    EXPECT_GT(expected, 5);
    EXPECT_EQ(GetTheoraFrameNumber(movie->decoder), expected);
    ASSERT_EQ(PauseMovieHandle(handle, 0), 0);
    EXPECT_EQ(IsSoundPlaying(movie->soundHandle), 0);
    EXPECT_EQ(RemoveMovieHandle(handle), 0);
}

TEST_F(MovieSoundTest, WithoutASoundDeviceTheMovieRunsOnTheClock) {
    ShutDownSoundSystem();
    const int handle = OpenMovieFile(nullptr, "voiced.ogv", nullptr, nullptr, 0);
    ASSERT_GE(handle, 0);
    const MOVIERECORD* movie = GetMovieRecord(handle);
    EXPECT_EQ(movie->soundHandle, -1);
    ASSERT_EQ(PlayMovieHandle(handle, 1, 0), 0);
    g_fakeMicroseconds += 500000;
    ASSERT_EQ(AdvanceMovieFrame(handle), 0);
    EXPECT_EQ(GetTheoraFrameNumber(movie->decoder), 15);
    EXPECT_EQ(RemoveMovieHandle(handle), 0);
    ASSERT_EQ(StartUpSoundSystem(), 0);
}

// A media-graph movie's audio becomes a sound; audio past the cap is dropped, and the log says so.
TEST_F(MovieSoundTest, MediaGraphAudioPastTheCapIsDroppedWithALogLine) {
    test::MediaClipRecipe recipe;
    recipe.silentAudioSamples = 8000;
    ASSERT_TRUE(test::WriteMediaClip("voiced.mkv", recipe));
    const plat::MediaLimits limits = g_movieSystem.mediaLimits;
    for (const bool capped : {false, true}) {
        SCOPED_TRACE(capped ? "capped" : "within the cap");
        g_movieSystem.mediaLimits.maxAudioBytes = capped ? 1000 : limits.maxAudioBytes;
        const std::size_t logBefore = test::ReadTestLog().size();
        const int handle = OpenMovieFile(nullptr, "voiced.mkv", nullptr, nullptr, 0);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(GetMovieRecord(handle)->soundHandle >= 0, !capped);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(test::CountInLog(log, "ムービーファイル voiced.mkv の音声は長すぎるため再生しません"),
                  capped ? 1 : 0)
            << log;
        EXPECT_EQ(RemoveMovieHandle(handle), 0);
    }
    g_movieSystem.mediaLimits = limits;
}

}  // namespace
}  // namespace vorna
