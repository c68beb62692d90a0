// Stream sounds on the manual null back end: the test plays the sound thread's part (a refill every 30 ms
// of rendered audio) and checks the mixed ramp sample by sample.
#include "sound/stream_sound.h"
#include "sound/sound_handle.h"
#include "sound_test_support.h"

namespace vorna::test {
namespace {

// Each pass renders this many frames, so 200 passes give 264600 frames and 130 passes give 171990,
// which is more than any sound below holds.
constexpr int kFramesPerPass = 1323;  // 30 ms at 44100 Hz

class StreamSoundTest : public SoundSystemTest {
  protected:
    // Stream creation is switched on only for this one load and reset to SOUNDCREATE_MEMORY
    // afterwards. A later LoadSoundFile in the same test, as with plain.wav, therefore makes an
    // ordinary sound.
    static int LoadStream(const char* name, const Bytes& file, int unionHandle = -1) {
        WriteFile(name, file);
        g_soundSystem.loadSettings.createType = SOUNDCREATE_STREAM_MEMORY;
        const int handle = LoadSoundFile(name, 1, unionHandle);
        g_soundSystem.loadSettings.createType = SOUNDCREATE_MEMORY;
        return handle;
    }

    // Gives null once the handle is gone, as the union test expects after the last remove.
    static SOUNDRECORD* Entry(int handle) { return FindSoundEntry(handle, 0); }

    // The left channel of passes x 30 ms, refilled before each pass as the sound thread would.
    static std::vector<std::int16_t> PlayPasses(int passes) {
        // Only the left channel is kept, since RampFrames makes the right one the negation of the
        // left.
        std::vector<std::int16_t> left;
        for (int pass = 0; pass < passes; ++pass) {
            RefillAllStreamSounds();
            const std::vector<std::int16_t> out = Render(kFramesPerPass);
            for (int i = 0; i < kFramesPerPass; ++i) left.push_back(out[2 * i]);
        }
        return left;
    }

    // Starts from the current load settings so an added part is loaded like the stream itself;
    // only the creation type is forced to streaming.
    static SOUNDLOADPARAMS StreamParams() {
        SOUNDLOADPARAMS params{};
        CopySoundLoadSettings(&params);
        params.createType = SOUNDCREATE_STREAM_MEMORY;
        return params;
    }

    // Returns 0 when the part is accepted and -1 when it is refused, as the tests below rely on.
    static int AddPart(int handle, const Bytes& file) {
        const SOUNDLOADPARAMS params = StreamParams();
        return AddStreamSoundFromMemory(&params, file.data(), static_cast<std::int32_t>(file.size()), 0,
                                        handle, STREAMPART_FILE_IMAGE, -1, 0);
    }

    // Matches RampFrames' 16-bit wrap: for example, i = 40000 becomes -25536, and i % 50000 gives
    // the expected looped value.
    static std::int16_t RampValue(std::int64_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(i));
    }
};

TEST_F(StreamSoundTest, BufferGeometryAtCdRate) {
    const int handle = LoadStream("geometry.wav", PcmWave(2, 44100, RampFrames(44100 * 2)));
    ASSERT_GE(handle, 0);
    SOUNDRECORD* entry = Entry(handle);
    ASSERT_EQ(entry->streamFlag, 1);
    // 176400 bytes is one second of 16-bit stereo at 44100 Hz (44100 × 4). The first fill of
    // 132300 bytes is three quarters of that.
    EXPECT_EQ(entry->streamBufferBytes, 176400);
    EXPECT_EQ(entry->writePosition, 132300);  // the first fill
    EXPECT_EQ(entry->refillPoint, 0);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    // 5000 frames move the play cursor 20000 bytes, past refill point 0, so the next refill is
    // due. After it the refill point is 22048, still ahead of 20000, so a second refill is
    // refused.
    Render(5000);
    ASSERT_EQ(RefillStreamSound(handle, 0), 0);
    EXPECT_EQ(entry->writePosition, 132300 + 22048);  // one step
    EXPECT_EQ(entry->refillPoint, 132300 + 22048 - 132300);
    EXPECT_EQ(RefillStreamSound(handle, 0), -1);  // the cursor has not reached the refill point
}

TEST_F(StreamSoundTest, RampStaysContinuousAcrossRefillsAndParts) {
    // The second part continues the ramp at 100000. 170001 frames play in total, and everything
    // after them must be silence.
    const std::int64_t first = 100000;
    const std::int64_t second = 70001;
    const int handle = LoadStream("part1.wav", PcmWave(2, 44100, RampFrames(first)));
    ASSERT_GE(handle, 0);
    ASSERT_EQ(AddPart(handle, PcmWave(2, 44100, RampFrames(second, first))), 0);
    EXPECT_EQ(GetSoundSampleCount(handle), first + second);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    const std::vector<std::int16_t> left = PlayPasses(200);
    for (std::int64_t i = 0; i < first + second; ++i) ASSERT_EQ(left[i], RampValue(i)) << i;
    for (std::size_t i = first + second; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    EXPECT_EQ(IsSoundPlaying(handle), 0);
}

TEST_F(StreamSoundTest, LoopingWrapsWithoutAGapAndThePositionRestarts) {
    const std::int64_t frames = 50000;
    const int handle = LoadStream("loop.wav", PcmWave(2, 44100, RampFrames(frames)));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_LOOP, 1), 0);
    std::vector<std::int16_t> left;
    std::int32_t lastTime = 0;
    int restarts = 0;
    // A restart is counted whenever the play time falls between passes. 171990 / 50000 = 3 whole
    // wraps, which is the number of restarts expected.
    for (int pass = 0; pass < 130; ++pass) {
        const std::vector<std::int16_t> more = PlayPasses(1);
        left.insert(left.end(), more.begin(), more.end());
        const std::int32_t time = GetSoundPlayTimeMs(handle);
        if (time < lastTime) ++restarts;
        lastTime = time;
    }
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], RampValue(i % frames)) << i;
    EXPECT_EQ(restarts, static_cast<int>(left.size() / frames));
    EXPECT_EQ(IsSoundPlaying(handle), 1);
}

TEST_F(StreamSoundTest, DataShorterThanTheFirstFillEndsAndStops) {
    // 11025 frames are 44100 bytes, far less than the first fill of 132300 bytes, so the end is
    // reached without any refill adding data.
    const int handle = LoadStream("short.wav", PcmWave(2, 44100, RampFrames(11025)));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    const std::vector<std::int16_t> left = PlayPasses(40);
    for (int i = 0; i < 11025; ++i) ASSERT_EQ(left[i], RampValue(i)) << i;
    for (std::size_t i = 11025; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    EXPECT_EQ(IsSoundPlaying(handle), 0);
    EXPECT_EQ(Entry(handle)->active, 0);
}

TEST_F(StreamSoundTest, StopMidwayThenPlayContinuesOrRestarts) {
    const int handle = LoadStream("resume.wav", PcmWave(2, 44100, RampFrames(60000)));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    PlayPasses(10);
    ASSERT_EQ(StopSoundHandle(handle), 0);
    EXPECT_EQ(IsSoundPlaying(handle), 0);
    // 10 passes are 13230 frames, and 13230 × 1000 / 44100 = 300 ms.
    EXPECT_EQ(GetSoundPlayTimeMs(handle), 10 * kFramesPerPass * 1000 / 44100);
    // Third argument 0 resumes from the stopped frame 13230; the call after it, with 1, starts
    // again at frame 0. A resume call while the sound is already playing returns -1.
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 0), 0);
    EXPECT_EQ(PlayPasses(1)[0], RampValue(10 * kFramesPerPass));
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    EXPECT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 0), -1);  // plays on
    const std::vector<std::int16_t> left = PlayPasses(3);
    for (int i = 0; i < 3 * kFramesPerPass; ++i) ASSERT_EQ(left[i], RampValue(i)) << i;
}

TEST_F(StreamSoundTest, PartsAreLimitedToThreeOfOneFormat) {
    const Bytes part = PcmWave(2, 44100, RampFrames(1000));
    const int handle = LoadStream("parts.wav", part);
    // A mono part is refused against the stereo stream. Two stereo parts are then accepted and a
    // third is refused, leaving partCount at 3 with the loaded file.
    ASSERT_EQ(AddPart(handle, PcmWave(1, 44100, std::vector<std::int16_t>(1000))), -1);
    ASSERT_EQ(AddPart(handle, part), 0);
    ASSERT_EQ(AddPart(handle, part), 0);
    ASSERT_EQ(AddPart(handle, part), -1);
    EXPECT_EQ(Entry(handle)->partCount, 3);
    const std::string log = ReadTestLog();
    EXPECT_NE(log.find("フォーマットの違う音声データは同時に使うことは出来ません"), std::string::npos);
    EXPECT_NE(log.find("ストリーム風サウンドの制御データ領域がいっぱいです"), std::string::npos);

    WriteFile("plain.wav", part);
    // Loaded with the default creation type, so it is not a stream and takes no parts.
    const int ordinary = LoadSoundFile("plain.wav", 1, -1);
    ASSERT_EQ(AddPart(ordinary, part), -1);
}

TEST_F(StreamSoundTest, SharersOfAUnionBufferTakeTurns) {
    const Bytes file = PcmWave(2, 44100, RampFrames(60000));
    const int owner = LoadStream("owner.wav", file);
    const int sharer = LoadStream("sharer.wav", file, owner);
    ASSERT_GE(sharer, 0);
    EXPECT_EQ(Entry(sharer)->unionOwner, owner);
    EXPECT_EQ(Entry(owner)->shareCount, 1);
    ASSERT_EQ(PlaySoundHandle(owner, SOUNDPLAY_BACKGROUND, 1), 0);
    PlayPasses(3);
    // Playing the sharer stops the owner. The first sample of 0 agrees with the sharer starting
    // its ramp from frame 0.
    ASSERT_EQ(PlaySoundHandle(sharer, SOUNDPLAY_BACKGROUND, 1), 0);
    EXPECT_EQ(IsSoundPlaying(owner), 0);
    EXPECT_EQ(IsSoundPlaying(sharer), 1);
    EXPECT_EQ(PlayPasses(1)[0], 0);
    // The owner goes only with its last sharer.
    ASSERT_EQ(RemoveSoundHandle(owner), 0);
    EXPECT_NE(Entry(owner), nullptr);
    ASSERT_EQ(RemoveSoundHandle(sharer), 0);
    EXPECT_EQ(Entry(owner), nullptr);
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

}  // namespace
}  // namespace vorna::test
