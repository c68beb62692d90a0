// MP3 files that record their encoder's delay and padding in an info frame decode to exactly the source's
// samples, in place, on both MP3 methods: a looping tune then has no gap at its seam.
//
// tone_3s_lame_info.mp3 is 3 s of 44100 Hz stereo (a 440 Hz sine of amplitude 12000 on the left, 660 Hz
// on the right, both from phase 0) encoded by `lame -b 64 --resample 44.1`, which recorded a delay of 576
// and a padding of 756 samples.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/mpeg_info_frame.h"

#include "sound_test_support.h"

namespace vorna::test {
namespace {

constexpr std::int32_t kSourceFrames = 3 * 44100;
constexpr double kAmplitude = 12000.0;
constexpr double kLeftHz = 440.0;
constexpr double kRightHz = 660.0;

double SourceSample(std::int64_t frame, int channel) {
    const double hz = channel == 0 ? kLeftHz : kRightHz;
    return kAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(frame) / 44100.0);
}

std::vector<std::int16_t> AsSamples(const Bytes& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The shift of the decoded sound against the source that matches it best, searched over a frame and a
// half either way.
std::int64_t BestShift(const std::vector<std::int16_t>& decoded) {
    constexpr std::int64_t kSearch = 1800;
    constexpr std::int64_t kFrom = 4000;
    constexpr std::int64_t kCompared = 4096;
    std::int64_t best = 0;
    double bestError = INFINITY;
    for (std::int64_t shift = -kSearch; shift <= kSearch; ++shift) {
        double error = 0.0;
        for (std::int64_t frame = kFrom; frame < kFrom + kCompared; ++frame) {
            for (int channel = 0; channel < 2; ++channel) {
                const double difference =
                    decoded[2 * (frame + shift) + channel] - SourceSample(frame, channel);
                error += difference * difference;
            }
        }
        if (error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    return best;
}

class GaplessMp3Test : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        LoadAcmLibrary();
    }
    void TearDown() override { FreeAcmLibrary(); }
};

TEST_F(GaplessMp3Test, DecodesToTheSourceSamplesInPlace) {
    struct Case {
        const char* name;
        int disableMask;
        int method;
    };
    const Case cases[] = {
        {"conversion stream", 0, SOUNDCONV_ACM},
        {"whole-file decode", SOUNDCONV_SKIP_MP3_ACM, SOUNDCONV_DECODED_IMAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConverter reader;
        ASSERT_EQ(reader.Open(ReadFixture("tone_3s_lame_info.mp3"), c.disableMask), 0);
        EXPECT_EQ(reader.converter.method, c.method);
        EXPECT_EQ(GetConvertedSoundSize(&reader.converter), kSourceFrames * 4);
        const std::vector<std::int16_t> decoded = AsSamples(reader.ReadAll());
        ASSERT_EQ(decoded.size(), std::size_t{kSourceFrames} * 2);
        EXPECT_EQ(BestShift(decoded), 0);
    }
}

TEST_F(GaplessMp3Test, SeamRepeatsTheStart) {
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(ReadFixture("tone_3s_lame_info.mp3")), 0);
    const Bytes first = reader.ReadAll();
    for (int loop = 0; loop < 2; ++loop) {
        SCOPED_TRACE(loop);
        ASSERT_EQ(SeekConvertedSound(&reader.converter, 0), 0);
        EXPECT_EQ(reader.ReadAll(), first);
    }
    ASSERT_EQ(SeekConvertedSound(&reader.converter, kSourceFrames - 100), 0);
    const Bytes tail = reader.ReadAll();
    ASSERT_EQ(tail.size(), 400u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), first.end() - 400));
}

TEST_F(GaplessMp3Test, UnknownEncoderLeavesOutOnlyTheInfoFrame) {
    Bytes mp3 = ReadFixture("tone_3s_lame_info.mp3");
    const std::string name = "LAME";
    const auto extension = std::search(mp3.begin(), mp3.end(), name.begin(), name.end());
    ASSERT_NE(extension, mp3.end());
    std::copy_n("QQQQ", 4, extension);
    constexpr std::size_t kAudioFrames = 116 * 1152;
    for (const int disableMask : {0, SOUNDCONV_SKIP_MP3_ACM}) {
        SCOPED_TRACE(disableMask);
        MemoryConverter reader;
        ASSERT_EQ(reader.Open(mp3, disableMask), 0);
        EXPECT_EQ(reader.ReadAll().size(), kAudioFrames * 4);
    }
}

TEST(EncoderGapCut, KeepsWhatTheCountsLeave) {
    struct Case {
        const char* name;
        MPEGINFOFRAME info;
        std::int64_t decoded;
        MPEGGAPLESSCUT cut;
    };
    const Case cases[] = {
        {"no gap recorded", {0, 576, 756}, 133632, {0, 133632}},
        {"delay and padding", {1, 576, 756}, 133632, {576 + kMpegDecoderDelay, 132300}},
        {"padding shorter than the decoder's delay", {1, 576, 100}, 11520, {1105, 11520 - 1105}},
        {"counts past the audio", {1, 4095, 4095}, 4608, {0, 4608}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MPEGGAPLESSCUT cut = CutForEncoderGap(c.info, c.decoded);
        EXPECT_EQ(cut.leadFrames, c.cut.leadFrames);
        EXPECT_EQ(cut.keptFrames, c.cut.keptFrames);
    }
}

}  // namespace
}  // namespace vorna::test
