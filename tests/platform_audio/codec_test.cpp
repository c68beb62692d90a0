// The conversion streams and the whole-file media decode over the committed MP3 fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/codec/acm_stream.h"
#include "platform/codec/media_audio.h"
#include "support/largest_allocation.h"

namespace {

using plat::WaveFormat;

// Reads the whole fixture as bytes. A missing file gives an empty vector, which the tests assert
// against before decoding.
std::vector<std::uint8_t> ReadFixture(const char* name) {
    const std::filesystem::path path = std::filesystem::path(VORNA_TESTS_DIR) / "sound" / "fixtures" / name;
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The expected PCM byte count of a fixture is frames times the PCM block align.
struct Mp3Fixture {
    const char* name;
    std::size_t audioStart;  // past the ID3v2 tag
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint32_t frames;  // every MPEG frame decoded as a frame
};

// 21 MPEG-1 frames of 1152; 22 MPEG-2 frames of 576 (one the encoder's info frame); 9 MPEG 2.5 frames of 576.
const Mp3Fixture kFixtures[] = {
    {"tone_44k_stereo.mp3", 0, 44100, 2, 21 * 1152},
    {"tone_22k_mono_id3v1.mp3", 0, 22050, 1, 22 * 576},
    {"tone_8k_mpeg25_id3v2.mp3", 108, 8000, 1, 9 * 576},
};

// An MP3 description with block align 1, 0 bits per sample and 12 in the last field, where Pcm
// puts 0. The caller chooses the byte rate, and RefusesWhatItCannotConvert shows a byte rate of 1
// is refused.
WaveFormat Mp3Format(std::uint32_t rate, std::uint16_t channels, std::uint32_t bytesPerSecond) {
    return {plat::kWaveFormatMpegLayer3, channels, rate, bytesPerSecond, 1, 0, 12};
}

struct Conversion {
    std::vector<std::uint8_t> pcm;
    // Set by ConvertAll when a call consumed input but produced no output.
    bool stalled = false;  // a call took input and gave nothing
};

// Feeds the stream at most 2048 source bytes per call from start on, into one destination of
// destinationBytes that every call reuses. Each call appends the destinationLengthUsed bytes and
// advances by sourceLengthUsed, so the stream alone decides how much input each call takes.
Conversion ConvertAll(plat::AcmStream stream, const std::vector<std::uint8_t>& data, std::size_t start,
                      std::uint32_t destinationBytes) {
    Conversion result;
    std::vector<std::uint8_t> out(destinationBytes);
    for (std::size_t at = start; at < data.size();) {
        plat::AcmStreamHeader header{};
        header.size = sizeof(header);
        header.source = data.data() + at;
        // The last chunk is whatever remains; for example, 5000 bytes read from 4096 gives 904.
        header.sourceLength = static_cast<std::uint32_t>(std::min<std::size_t>(2048, data.size() - at));
        header.destination = out.data();
        header.destinationLength = destinationBytes;
        EXPECT_EQ(plat::AcmStreamPrepareHeader(stream, &header, 0), plat::kAcmOk);
        EXPECT_EQ(plat::AcmStreamConvert(stream, &header, plat::kAcmStreamConvertBlockAlign), plat::kAcmOk);
        EXPECT_EQ(plat::AcmStreamUnprepareHeader(stream, &header, 0), plat::kAcmOk);
        if (header.destinationLengthUsed == 0 && header.sourceLengthUsed != 0) result.stalled = true;
        result.pcm.insert(result.pcm.end(), out.begin(), out.begin() + header.destinationLengthUsed);
        at += header.sourceLengthUsed;
        // A call that used neither input nor output would leave at unchanged and loop forever.
        // This is also how a destination too small for any output ends the loop with nothing.
        if (header.sourceLengthUsed == 0 && header.destinationLengthUsed == 0) break;
    }
    return result;
}

TEST(AcmStream, EachFixtureConvertsToItsFormatAndLength) {
    for (const Mp3Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::vector<std::uint8_t> data = ReadFixture(fixture.name);
        ASSERT_FALSE(data.empty());
        const WaveFormat source = Mp3Format(fixture.rate, fixture.channels, 4000);
        WaveFormat pcm{};
        pcm.formatTag = plat::kWaveFormatPcm;
        // The tag flag keeps the PCM tag set in pcm and lets the suggestion fill in channels, rate
        // and sizes from the MP3 source.
        ASSERT_EQ(plat::AcmFormatSuggest(nullptr, &source, &pcm, sizeof(pcm), plat::kAcmFormatSuggestTag),
                  plat::kAcmOk);
        EXPECT_EQ(pcm.channels, fixture.channels);
        EXPECT_EQ(pcm.samplesPerSec, fixture.rate);
        EXPECT_EQ(pcm.bitsPerSample, 16);
        // For 44100 Hz stereo 16-bit, blockAlign is 4, so avgBytesPerSec is 176400.
        EXPECT_EQ(pcm.avgBytesPerSec, fixture.rate * pcm.blockAlign);
        plat::AcmStream stream = nullptr;
        ASSERT_EQ(plat::AcmStreamOpen(&stream, nullptr, &source, &pcm, nullptr, 0, 0,
                                      plat::kAcmStreamOpenNonRealtime),
                  plat::kAcmOk);
        // The destination holds one second of PCM per call.
        const Conversion conversion = ConvertAll(stream, data, fixture.audioStart, pcm.avgBytesPerSec);
        EXPECT_FALSE(conversion.stalled);
        // For the first fixture this is 21 * 1152 = 24192 frames times 4 bytes, or 96768 bytes.
        EXPECT_EQ(conversion.pcm.size(), fixture.frames * pcm.blockAlign);
        EXPECT_EQ(plat::AcmStreamClose(stream, 0), plat::kAcmOk);
    }
}

TEST(AcmStream, TakesOnlyTheInputWhoseOutputFits) {
    const std::vector<std::uint8_t> data = ReadFixture("tone_44k_stereo.mp3");
    const WaveFormat source = Mp3Format(44100, 2, 16000);
    WaveFormat pcm{};
    ASSERT_EQ(plat::AcmFormatSuggest(nullptr, &source, &pcm, sizeof(pcm), 0), plat::kAcmOk);
    plat::AcmStream stream = nullptr;
    ASSERT_EQ(plat::AcmStreamOpen(&stream, nullptr, &source, &pcm, nullptr, 0, 0, 0), plat::kAcmOk);
    // 13827 bytes holds three 1152-frame stereo blocks (13824) with 3 bytes to spare. Each call
    // must take only the input whose output fits, yet the loop still yields all 21 blocks.
    const Conversion small = ConvertAll(stream, data, 0, 3 * 1152 * 4 + 3);
    EXPECT_EQ(small.pcm.size(), 21u * 1152 * 4);
    // 4608 bytes is exactly one MPEG-1 block, and the test expects no output at all. ConvertAll
    // stops at the first call that uses neither input nor output.
    const Conversion tiny = ConvertAll(stream, data, 0, 1152 * 4);
    EXPECT_TRUE(tiny.pcm.empty());
    plat::AcmStreamClose(stream, 0);
}

TEST(AcmStream, RefusesWhatItCannotConvert) {
    const WaveFormat pcmSource = {plat::kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
    WaveFormat out{};
    // A PCM source has no conversion to suggest.
    EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &pcmSource, &out, sizeof(out), 0), plat::kAcmErrNotPossible);
    const WaveFormat oddRate = Mp3Format(44000, 2, 16000);
    // 44000 is refused while 44100 with the same other fields is accepted.
    EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &oddRate, &out, sizeof(out), 0), plat::kAcmErrNotPossible);
    const WaveFormat byteRateOfNoMpegAudio = Mp3Format(44100, 2, 1);
    EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &byteRateOfNoMpegAudio, &out, sizeof(out), 0),
              plat::kAcmErrNotPossible);
    const WaveFormat mp3 = Mp3Format(44100, 2, 16000);
    out.formatTag = plat::kWaveFormatIeeeFloat;
    EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &mp3, &out, sizeof(out), plat::kAcmFormatSuggestTag),
              plat::kAcmErrNotPossible);
    // A size of 16, below sizeof(WaveFormat), is a parameter error rather than an impossible
    // conversion.
    EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &mp3, &out, 16, 0), plat::kAcmErrInvalidParam);

    WaveFormat mono = {plat::kWaveFormatPcm, 1, 44100, 88200, 2, 16, 0};
    plat::AcmStream stream = nullptr;
    // A mono destination for a stereo MP3 is refused, so the stream does not down-mix.
    EXPECT_EQ(plat::AcmStreamOpen(&stream, nullptr, &mp3, &mono, nullptr, 0, 0, 0), plat::kAcmErrNotPossible);
    ASSERT_EQ(plat::AcmFormatSuggest(nullptr, &mp3, &out, sizeof(out), 0), plat::kAcmOk);
    // The query flag only checks that the pair converts, so no stream pointer is needed.
    EXPECT_EQ(plat::AcmStreamOpen(nullptr, nullptr, &mp3, &out, nullptr, 0, 0, plat::kAcmStreamOpenQuery),
              plat::kAcmOk);
    ASSERT_EQ(plat::AcmStreamOpen(&stream, nullptr, &mp3, &out, nullptr, 0, 0, 0), plat::kAcmOk);
    plat::AcmStreamHeader header{};
    header.size = sizeof(header);
    // Converting with a header that was never prepared is refused.
    EXPECT_EQ(plat::AcmStreamConvert(stream, &header, 0), plat::kAcmErrUnprepared);
    // A header size of 8, below sizeof(header), is refused at preparation.
    header.size = 8;
    EXPECT_EQ(plat::AcmStreamPrepareHeader(stream, &header, 0), plat::kAcmErrInvalidParam);

    std::uint32_t bytes = 0;
    // 16000 source bytes is one second at this MP3 byte rate. It sizes to one second of stereo
    // 16-bit PCM (176400) plus one 1152-frame block of 4 bytes per frame (4608).
    ASSERT_EQ(plat::AcmStreamSize(stream, 16000, &bytes, plat::kAcmStreamSizeSource), plat::kAcmOk);
    EXPECT_EQ(bytes, 176400u + 1152 * 4);
    // 7 is not a recognised size flag.
    EXPECT_EQ(plat::AcmStreamSize(stream, 16000, &bytes, 7), plat::kAcmErrInvalidFlag);
    std::uint32_t metric = 0;
    EXPECT_EQ(plat::AcmMetrics(nullptr, plat::kAcmMetricMaxSizeFormat, &metric), plat::kAcmOk);
    EXPECT_EQ(metric, 50u);  // MS ADPCM's format with its predictor table is the largest
    plat::AcmStreamClose(stream, 0);
}

TEST(MediaAudio, DecodesWholeFilesLeniently) {
    for (const Mp3Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::vector<std::uint8_t> data = ReadFixture(fixture.name);
        WaveFormat format{};
        std::size_t bytes = 0;
        // Adds each delivered piece's size into the size_t passed as the user pointer.
        const auto count = [](const std::uint8_t*, std::uint32_t piece, void* user) {
            *static_cast<std::size_t*>(user) += piece;
        };
        // With a null stop callback the decode cannot be interrupted.
        ASSERT_EQ(plat::DecodeMediaAudio(data.data(), data.size(), &format, count, nullptr, &bytes),
                  plat::MediaDecodeResult::Ok);
        EXPECT_EQ(format.samplesPerSec, fixture.rate);
        EXPECT_EQ(format.channels, fixture.channels);
        EXPECT_EQ(bytes, fixture.frames * format.blockAlign);
        // A stop callback that returns false ends the decode with Aborted.
        const auto stop = [](void*) { return false; };
        bytes = 0;
        EXPECT_EQ(plat::DecodeMediaAudio(data.data(), data.size(), &format, count, stop, &bytes),
                  plat::MediaDecodeResult::Aborted);
    }
    // 5000 bytes of one repeated value hold no audio frame, so the decode reports NoAudio.
    const std::vector<std::uint8_t> noise(5000, 0x5A);
    WaveFormat format{};
    EXPECT_EQ(plat::DecodeMediaAudio(
                  noise.data(), noise.size(), &format, [](const std::uint8_t*, std::uint32_t, void*) {},
                  nullptr, nullptr),
              plat::MediaDecodeResult::NoAudio);
}

// An ID3v2 tag's header may claim far more than the file holds: its bytes are passed over as they come,
// never set aside in a block of the size it claims.
TEST(MediaAudio, ATagClaimingMoreThanTheFileIsNotBufferedWhole) {
#if defined(__SANITIZE_ADDRESS__)
    // Version 3, no flags, a size of 192 MiB in the tag's four seven-bit bytes, then a few bytes of it.
    const std::vector<std::uint8_t> file = {'I',  'D',  '3',  0x03, 0x00, 0x00, 0x60,
                                            0x00, 0x00, 0x00, 'T',  'I',  'T',  '2'};
    // Cleared first so that only this decode's allocations are measured.
    vorna::test::ResetLargestAllocation();
    WaveFormat format{};
    EXPECT_EQ(plat::DecodeMediaAudio(
                  file.data(), file.size(), &format, [](const std::uint8_t*, std::uint32_t, void*) {},
                  nullptr, nullptr),
              plat::MediaDecodeResult::NoAudio);
    // The largest block stays under 1 MiB, far below the size the tag claims.
    EXPECT_LT(vorna::test::LargestAllocation(), std::size_t{1} << 20);
#else
    // Without the sanitizer's allocator the largest block cannot be observed, so the test skips.
    GTEST_SKIP() << "the heap's largest block is seen through the sanitizer's allocator";
#endif
}

}  // namespace
