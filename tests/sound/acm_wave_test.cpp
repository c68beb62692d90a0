// WAVE files of the block codecs through the converter's conversion-stream method: the committed fixtures
// (made by a real encoder from the committed sines; tests/platform_audio/wave_codec_test.cpp tells how)
// decode to their source within the codec's error, seek back through the spare stream, and a looping
// stream sound plays its decode again after every wrap.
#include <cmath>

#include "core/memory/tracked_memory.h"
#include "sound/sound_handle.h"
#include "sound/stream_sound.h"
#include "sound_test_support.h"

namespace vorna::test {
namespace {

constexpr int kFramesPerPass = 1323;  // 30 ms at 44100 Hz

std::vector<std::int16_t> AsSamples(const Bytes& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The PCM of a committed 16-bit source: its data chunk, which follows a 16-byte format body.
std::vector<std::int16_t> SourceSamples(const char* name) {
    constexpr std::size_t kDataStart = 44;
    const Bytes file = ReadFixture(name);
    return AsSamples(Bytes(file.begin() + kDataStart, file.end()));
}

double RmsError(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& source) {
    double sum = 0.0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const double difference = decoded[i] - source[i];
        sum += difference * difference;
    }
    return std::sqrt(sum / static_cast<double>(source.size()));
}

class AcmWaveTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        LoadAcmLibrary();
    }
    void TearDown() override { FreeAcmLibrary(); }
};

TEST_F(AcmWaveTest, FixturesDecodeToTheirSourceWithinTheCodecsError) {
    struct Case {
        const char* fixture;
        const char* source;
        std::int32_t frames;  // whole blocks, the last padded: the length the data chunk decodes to
        double rmsBound;      // just above the encoder's own round trip
    };
    const Case cases[] = {
        {"sine_22k_stereo_msadpcm.wav", "sine_22k_stereo.wav", 3 * 1012, 140},
        {"sine_22k_stereo_imaadpcm.wav", "sine_22k_stereo.wav", 5 * 505, 800},
        {"sine_22k_stereo_alaw.wav", "sine_22k_stereo.wav", 2205, 230},
        {"sine_22k_stereo_mulaw.wav", "sine_22k_stereo.wav", 2205, 220},
        {"sine_8k_mono_gsm.wav", "sine_8k_mono.wav", 7 * 320, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        MemoryConverter reader;
        ASSERT_EQ(reader.Open(ReadFixture(c.fixture)), 0);
        EXPECT_EQ(reader.converter.method, SOUNDCONV_ACM);
        const SOUNDFORMAT& format = reader.converter.outputFormat;
        EXPECT_EQ(format.formatTag, plat::kWaveFormatPcm);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(reader.converter.bufferSize, static_cast<std::int32_t>(format.avgBytesPerSec));
        EXPECT_EQ(GetConvertedSoundSize(&reader.converter), c.frames * format.blockAlign);
        const std::vector<std::int16_t> decoded = AsSamples(reader.ReadAll());
        ASSERT_EQ(decoded.size(), static_cast<std::size_t>(c.frames) * format.channels);
        EXPECT_LE(RmsError(decoded, SourceSamples(c.source)), c.rmsBound);
    }
}

// Three blocks of 1024 bytes, two to a refill: seeks land in either refill, forward and back, repeatedly.
TEST_F(AcmWaveTest, BackwardSeeksSwapInTheSpareStreamAgainAndAgain) {
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(ReadFixture("sine_22k_stereo_msadpcm.wav")), 0);
    const Bytes whole = reader.ReadAll();
    ASSERT_EQ(whole.size(), 3u * 1012 * 4);
    for (const std::int32_t frame : {0, 2500, 100, 3000, 0, 1500}) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(SeekConvertedSound(&reader.converter, frame), 0);
        std::uint8_t piece[2000];
        const std::int32_t got = ReadConvertedSound(&reader.converter, piece, sizeof(piece));
        const std::size_t expected = std::min<std::size_t>(sizeof(piece), whole.size() - frame * 4);
        ASSERT_EQ(static_cast<std::size_t>(got), expected);
        EXPECT_EQ(std::memcmp(piece, whole.data() + frame * 4, expected), 0);
    }
}

TEST_F(AcmWaveTest, TheWholeFileDecodeMatchesTheStream) {
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(ReadFixture("sine_22k_stereo_imaadpcm.wav")), 0);
    const Bytes streamed = reader.ReadAll();
    SOUNDFORMAT format{};
    std::uint8_t* pcm = nullptr;
    std::int32_t size = 0;
    ASSERT_EQ(ConvertWholeSoundToPcm(&reader.converter, &format, &pcm, &size), 0);
    EXPECT_EQ(Bytes(pcm, pcm + size), streamed);
    FreeTrackedMemory(pcm);
}

using AcmWaveStreamTest = SoundSystemTest;

// At 22050 Hz every other mixed frame falls on a frame of the sound, which the mix passes unchanged: the
// left channel there must be the decode, wrap after wrap (each wrap a seek back to the start).
TEST_F(AcmWaveStreamTest, ALoopingStreamPlaysItsDecodeAfterEveryWrap) {
    for (const char* fixture : {"sine_22k_stereo_msadpcm.wav", "sine_22k_stereo_imaadpcm.wav"}) {
        SCOPED_TRACE(fixture);
        MemoryConverter reader;
        ASSERT_EQ(reader.Open(ReadFixture(fixture)), 0);
        const std::vector<std::int16_t> decoded = AsSamples(reader.ReadAll());
        const std::size_t frames = decoded.size() / 2;

        WriteFile("loop.wav", ReadFixture(fixture));
        g_soundSystem.loadSettings.createType = SOUNDCREATE_STREAM_MEMORY;
        const int handle = LoadSoundFile("loop.wav", 1, -1);
        g_soundSystem.loadSettings.createType = SOUNDCREATE_MEMORY;
        ASSERT_GE(handle, 0);
        ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_LOOP, 1), 0);
        std::vector<std::int16_t> left;
        for (int pass = 0; pass < 60; ++pass) {
            RefillAllStreamSounds();
            const std::vector<std::int16_t> out = Render(kFramesPerPass);
            for (int i = 0; i < kFramesPerPass; ++i) left.push_back(out[2 * i]);
        }
        ASSERT_GT(left.size(), 20 * frames);
        for (std::size_t frame = 0; 2 * frame < left.size(); ++frame)
            ASSERT_EQ(left[2 * frame], decoded[2 * (frame % frames)]) << frame;
        EXPECT_EQ(RemoveSoundHandle(handle), 0);
    }
}

}  // namespace
}  // namespace vorna::test
