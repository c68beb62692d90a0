// The conversion streams over WAVE files of the block codecs, made by a real encoder from committed PCM:
//   sox -D -n -r 22050 -b 16 -c 2 sine_22k_stereo.wav synth 0.1 sine 440 sine 1250 vol 0.6
//   sox -D -n -r 8000 -b 16 -c 1 sine_8k_mono.wav synth 0.25 sine 300 vol 0.6
//   sox -D sine_22k_stereo.wav -e ms-adpcm|ima-adpcm|a-law|u-law sine_22k_stereo_<codec>.wav
//   sox -D sine_8k_mono.wav -e gsm-full-rate sine_8k_mono_gsm.wav
// Each decodes to its source within the codec's error. The bounds sit just above what sox's own decoder
// makes of the same files (RMS 127, 758, 217, 207, 769); a sample's shift or a channel swap is ten times
// more.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/codec/acm_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes; a fixture that cannot be opened yields an empty vector rather
// than an error.
Bytes ReadFixture(const char* name) {
    const std::filesystem::path path = std::filesystem::path(VORNA_TESTS_DIR) / "sound" / "fixtures" / name;
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The two chunks the tests need from a WAVE file, each clamped to the bytes the file actually
// holds.
struct WaveFile {
    Bytes format;  // the "fmt " body, at least 18 bytes
    Bytes data;
};

WaveFile ReadWave(const char* name) {
    const Bytes file = ReadFixture(name);
    WaveFile wave;
    // Starts past the 12-byte RIFF header and walks the chunks, each an id of four bytes and a
    // 32-bit size copied in host byte order, which must be little-endian to match the file.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &file[at + 4], 4);
        const auto body = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        // Clamps a chunk that claims more than the file has left, so a truncated file never reads
        // past its end.
        const std::size_t kept = std::min<std::size_t>(size, file.size() - at - 8);
        if (std::memcmp(&file[at], "fmt ", 4) == 0) wave.format.assign(body, body + kept);
        if (std::memcmp(&file[at], "data", 4) == 0) wave.data.assign(body, body + kept);
        // Chunks are padded to even length: a size of 25 advances 8 + 25 + 1 = 34 bytes, a size of
        // 18 advances 26.
        at += 8 + size + (size & 1);
    }
    // Pads the format body to a whole WaveFormat so FormatOf never reads past the vector; a file
    // with no "fmt " chunk gives an all-zero format.
    wave.format.resize(std::max(wave.format.size(), sizeof(plat::WaveFormat)));
    return wave;
}

// Reads byte pairs as 16-bit samples in host order; an odd trailing byte is dropped.
std::vector<std::int16_t> AsSamples(const Bytes& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Views the bytes in place, so the reference is valid only while the vector lives and is not
// resized.
const plat::WaveFormat& FormatOf(const Bytes& body) {
    return *reinterpret_cast<const plat::WaveFormat*>(body.data());
}

// A stream from the format to its suggested PCM, or null when either step refuses.
plat::AcmStream OpenToPcm(const Bytes& format, plat::WaveFormat* pcm) {
    *pcm = {};
    // Only the tag is asked for; the test checks that the suggestion fills in the source's
    // channels and rate and 16 bits.
    pcm->formatTag = plat::kWaveFormatPcm;
    plat::AcmStream stream = nullptr;
    // The stream is opened only when the suggestion succeeded, from the same source format.
    if (plat::AcmFormatSuggest(nullptr, &FormatOf(format), pcm, sizeof(*pcm), plat::kAcmFormatSuggestTag) !=
            plat::kAcmOk ||
        plat::AcmStreamOpen(&stream, nullptr, &FormatOf(format), pcm, nullptr, 0, 0,
                            plat::kAcmStreamOpenNonRealtime) != plat::kAcmOk) {
        return nullptr;
    }
    return stream;
}

// How many source bytes one conversion consumed, and the PCM it produced.
struct Piece {
    std::uint32_t used;
    Bytes pcm;
};

Piece ConvertOnce(plat::AcmStream stream, const std::uint8_t* source, std::uint32_t sourceBytes,
                  std::uint32_t destinationBytes) {
    Bytes out(destinationBytes);
    // The header must be prepared before converting and unprepared afterwards, each checked on
    // every call.
    plat::AcmStreamHeader header{};
    header.size = sizeof(header);
    header.source = source;
    header.sourceLength = sourceBytes;
    header.destination = out.data();
    header.destinationLength = destinationBytes;
    EXPECT_EQ(plat::AcmStreamPrepareHeader(stream, &header, 0), plat::kAcmOk);
    // Block alignment makes the stream take only whole source blocks, so sourceLengthUsed can be
    // less than sourceBytes.
    EXPECT_EQ(plat::AcmStreamConvert(stream, &header, plat::kAcmStreamConvertBlockAlign), plat::kAcmOk);
    EXPECT_EQ(plat::AcmStreamUnprepareHeader(stream, &header, 0), plat::kAcmOk);
    // Trims the buffer to what the conversion wrote.
    out.resize(header.destinationLengthUsed);
    return {header.sourceLengthUsed, out};
}

// The engine's way: 2048 source bytes at a time into a second of output, until a call takes nothing.
Bytes ConvertAll(plat::AcmStream stream, const Bytes& data, std::uint32_t destinationBytes) {
    Bytes pcm;
    for (std::size_t at = 0; at < data.size();) {
        // At most 2048 bytes per call, or whatever remains.
        const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(2048, data.size() - at));
        const Piece piece = ConvertOnce(stream, data.data() + at, length, destinationBytes);
        pcm.insert(pcm.end(), piece.pcm.begin(), piece.pcm.end());
        // The output is kept before this check; a call that consumes nothing, such as one given
        // only a partial block, ends the loop, which would otherwise never advance.
        if (piece.used == 0) break;
        at += piece.used;
    }
    return pcm;
}

// Sums only over the source's length; the decoded samples must be at least that many, which the
// size assertion before each call guarantees.
double RmsError(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& source) {
    double sum = 0.0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const double difference = decoded[i] - source[i];
        sum += difference * difference;
    }
    return std::sqrt(sum / static_cast<double>(source.size()));
}

TEST(WaveCodecs, EachDecodesToItsSourceWithinTheCodecsError) {
    struct Case {
        const char* fixture;
        const char* source;
        std::uint16_t tag;
        // Example: MS ADPCM at 22050 Hz gives 3 × 1012 = 3036 frames for the 2205 frames of 0.1 s;
        // GSM gives 7 × 320 = 2240 for 2000 frames, while A-law and mu-law match exactly.
        std::uint32_t frames;  // whole blocks: the last one is padded past the source's end
        double rmsBound;
    };
    const Case cases[] = {
        {"sine_22k_stereo_msadpcm.wav", "sine_22k_stereo.wav", plat::kWaveFormatMsAdpcm, 3 * 1012, 140},
        {"sine_22k_stereo_imaadpcm.wav", "sine_22k_stereo.wav", plat::kWaveFormatImaAdpcm, 5 * 505, 800},
        {"sine_22k_stereo_alaw.wav", "sine_22k_stereo.wav", plat::kWaveFormatALaw, 2205, 230},
        {"sine_22k_stereo_mulaw.wav", "sine_22k_stereo.wav", plat::kWaveFormatMuLaw, 2205, 220},
        {"sine_8k_mono_gsm.wav", "sine_8k_mono.wav", plat::kWaveFormatGsm610, 7 * 320, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const WaveFile coded = ReadWave(c.fixture);
        const WaveFile source = ReadWave(c.source);
        // Confirms the fixture really carries the codec the case is about before decoding it.
        ASSERT_EQ(FormatOf(coded.format).formatTag, c.tag);
        plat::WaveFormat pcm{};
        const plat::AcmStream stream = OpenToPcm(coded.format, &pcm);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(pcm.channels, FormatOf(source.format).channels);
        EXPECT_EQ(pcm.samplesPerSec, FormatOf(source.format).samplesPerSec);
        EXPECT_EQ(pcm.bitsPerSample, 16);
        std::uint32_t estimate = 0;
        ASSERT_EQ(plat::AcmStreamSize(stream, static_cast<std::uint32_t>(coded.data.size()), &estimate,
                                      plat::kAcmStreamSizeSource),
                  plat::kAcmOk);
        // The size estimate for all coded bytes must equal the padded frames times the PCM frame
        // size, 4 bytes for 16-bit stereo and 2 for mono.
        EXPECT_EQ(estimate, c.frames * pcm.blockAlign);

        const std::vector<std::int16_t> decoded =
            AsSamples(ConvertAll(stream, coded.data, pcm.avgBytesPerSec));
        ASSERT_EQ(decoded.size(), std::size_t{c.frames} * pcm.channels);
        EXPECT_LE(RmsError(decoded, AsSamples(source.data)), c.rmsBound);
        EXPECT_EQ(plat::AcmStreamClose(stream, 0), plat::kAcmOk);
    }
}

TEST(WaveCodecs, TakeOnlyWholeBlocksWhoseOutputFits) {
    const WaveFile coded = ReadWave("sine_22k_stereo_msadpcm.wav");  // blocks of 1024 bytes, 1012 frames
    plat::WaveFormat pcm{};
    const plat::AcmStream stream = OpenToPcm(coded.format, &pcm);
    ASSERT_NE(stream, nullptr);
    // 1012 frames of 16-bit stereo, 4048 bytes, is what one 1024-byte block decodes to.
    constexpr std::uint32_t kBlockOutput = 1012 * 4;
    struct Case {
        const char* name;
        std::uint32_t sourceBytes;
        std::uint32_t destinationBytes;
        std::uint32_t used;
    };
    const Case cases[] = {
        {"a block and a part", 1500, 10 * kBlockOutput, 1024},
        {"less than a block", 1023, 10 * kBlockOutput, 0},
        {"room for one block of two", 2048, 2 * kBlockOutput - 1, 1024},
        {"room for none", 2048, kBlockOutput - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Piece piece = ConvertOnce(stream, coded.data.data(), c.sourceBytes, c.destinationBytes);
        EXPECT_EQ(piece.used, c.used);
        // Output is exactly the whole blocks taken: 1024 bytes used gives 4048 bytes, none gives
        // nothing.
        EXPECT_EQ(piece.pcm.size(), c.used / 1024 * kBlockOutput);
    }
    std::uint32_t sourceBytes = 0;
    // Sizing from the destination rounds down to whole blocks: 3 × 4048 − 1 bytes of room fits two
    // blocks, 2048 source bytes.
    ASSERT_EQ(
        plat::AcmStreamSize(stream, 3 * kBlockOutput - 1, &sourceBytes, plat::kAcmStreamSizeDestination),
        plat::kAcmOk);
    EXPECT_EQ(sourceBytes, 2048u);
    plat::AcmStreamClose(stream, 0);
}

TEST(WaveCodecs, ADamagedBlockEndsTheOutputThere) {
    WaveFile coded = ReadWave("sine_22k_stereo_msadpcm.wav");
    // Byte 1024 is the first header byte of the second block.
    coded.data[1024] = 7;  // the second block names a predictor past the table
    plat::WaveFormat pcm{};
    const plat::AcmStream stream = OpenToPcm(coded.format, &pcm);
    ASSERT_NE(stream, nullptr);
    const Piece damaged = ConvertOnce(stream, coded.data.data(), 2048, pcm.avgBytesPerSec);
    // Both offered blocks are counted as used, though only the first one's 4048 bytes of output
    // come out.
    EXPECT_EQ(damaged.used, 2048u);
    EXPECT_EQ(damaged.pcm.size(), 1012u * 4);
    const Piece after = ConvertOnce(stream, coded.data.data() + 2048, 1024, pcm.avgBytesPerSec);
    EXPECT_EQ(after.used, 1024u);
    // Once a block fails, a later good block is still consumed but yields no output.
    EXPECT_TRUE(after.pcm.empty());
    plat::AcmStreamClose(stream, 0);
}

// Formats whose fields disagree are refused before anything is sized from them.
TEST(WaveCodecs, FormatsThatDisagreeAreRefused) {
    const Bytes msAdpcm = ReadWave("sine_22k_stereo_msadpcm.wav").format;
    const Bytes imaAdpcm = ReadWave("sine_22k_stereo_imaadpcm.wav").format;
    const Bytes aLaw = ReadWave("sine_22k_stereo_alaw.wav").format;
    const Bytes gsm = ReadWave("sine_8k_mono_gsm.wav").format;
    // Writes a 16-bit little-endian value at the offset of a copy, leaving the original body
    // untouched.
    const auto with = [](Bytes body, std::size_t offset, std::uint16_t value) {
        body[offset] = static_cast<std::uint8_t>(value);
        body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return body;
    };
    // Offsets: 2 channels, 4 rate, 12 block align, 14 bits, 16 extra size, 18 samples per block,
    // 20 MS ADPCM predictor count, 22 its first pair.
    struct Case {
        const char* name;
        Bytes format;
    };
    const Case cases[] = {
        {"unknown tag", with(aLaw, 0, 0x1234)},
        {"no channels", with(aLaw, 2, 0)},
        {"three channels", with(aLaw, 2, 3)},
        {"no rate", with(with(aLaw, 4, 0), 6, 0)},
        {"rate past any device", with(aLaw, 6, 0x10)},
        {"A-law block of a frame and a half", with(aLaw, 12, 3)},
        {"A-law of 16 bits", with(aLaw, 14, 16)},
        {"MS ADPCM block shorter than its headers", with(msAdpcm, 12, 13)},
        {"MS ADPCM block that disagrees with its samples", with(msAdpcm, 12, 1000)},
        {"MS ADPCM samples per block that disagree", with(msAdpcm, 18, 1013)},
        {"MS ADPCM of 3 bits", with(msAdpcm, 14, 3)},
        {"MS ADPCM extra bytes cut short", with(msAdpcm, 16, 30)},
        {"MS ADPCM with eight predictors", with(msAdpcm, 20, 8)},
        {"MS ADPCM with its own predictors", with(msAdpcm, 22, 300)},
        {"IMA ADPCM block of a word and a half", with(with(imaAdpcm, 12, 514), 18, 506)},
        {"IMA ADPCM block of headers only", with(with(imaAdpcm, 12, 8), 18, 1)},
        {"IMA ADPCM samples per block that disagree", with(imaAdpcm, 18, 504)},
        {"IMA ADPCM without its extra bytes", with(imaAdpcm, 16, 0)},
        {"GSM in stereo", with(gsm, 2, 2)},
        {"GSM block of 64 bytes", with(gsm, 12, 64)},
        {"GSM of 160 samples a block", with(gsm, 18, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::WaveFormat pcm{};
        // Suggestion must refuse every broken format, whatever its codec.
        EXPECT_EQ(plat::AcmFormatSuggest(nullptr, &FormatOf(c.format), &pcm, sizeof(pcm), 0),
                  plat::kAcmErrNotPossible);
        // A valid 16-bit stereo PCM destination, so any refusal comes from the source format
        // alone.
        pcm = {plat::kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
        plat::AcmStream stream = nullptr;
        EXPECT_EQ(plat::AcmStreamOpen(&stream, nullptr, &FormatOf(c.format), &pcm, nullptr, 0, 0, 0),
                  plat::kAcmErrNotPossible);
    }
}

}  // namespace
