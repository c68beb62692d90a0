// The sound converter over WAVE files written by the test, the committed MP3 fixtures and Ogg Vorbis
// files encoded by the test.
#include <limits>

#include "core/memory/tracked_memory.h"

#include "sound_test_support.h"

namespace vorna::test {
namespace {

// Every test starts with the test log open and the ACM library loaded, and TearDown frees the
// library again. A test that frees the library part way through, as
// Mp3FallsBackToTheWholeFileDecode does, loads it back before returning so that this free stays
// paired.
class ConverterTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        LoadAcmLibrary();
    }
    void TearDown() override { FreeAcmLibrary(); }
};

// Copies the floats' raw bytes in host byte order, four bytes per value, so eight values give a
// 32-byte data chunk. This relies on float being four bytes wide.
Bytes Float32Samples(const std::vector<float>& values) {
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Every case uses a 16-bit stereo 22050 Hz format over the same 400-byte ramp. An accepted layout
// must give back exactly those 400 bytes, and a refused one must return -1.
TEST_F(ConverterTest, WaveLayouts) {
    const Bytes fmt = FormatBody(plat::kWaveFormatPcm, 2, 22050, 16);
    const Bytes data = SamplesAsBytes(RampFrames(100));
    // The data chunk header claims 1000 bytes, but only the 400 ramp bytes follow it. The case
    // list expects the size to be cut to 400, not refused.
    Bytes dataPastEnd = RiffWave({{"fmt ", fmt}});
    dataPastEnd.insert(dataPastEnd.end(), {'d', 'a', 't', 'a'});
    PutU32(dataPastEnd, 1000);
    dataPastEnd.insert(dataPastEnd.end(), data.begin(), data.end());
    // A junk chunk claiming 0xFFFFFFF0 bytes sits before data, so skipping it runs far past the
    // file's end, and the file must be refused.
    Bytes hugeChunk = RiffWave({{"fmt ", fmt}});
    hugeChunk.insert(hugeChunk.end(), {'j', 'u', 'n', 'k'});
    PutU32(hugeChunk, 0xFFFFFFF0u);
    PutChunk(hugeChunk, "data", data);
    // A 14-byte body is too short to hold the bits field, and a 600-byte body is too long; both
    // are refused.
    Bytes shortBody = fmt;
    shortBody.resize(14);
    Bytes longBody = fmt;
    longBody.resize(600);
    // Each copy below zeroes one field at the offsets used across these tests: 2 channels, 4 rate,
    // 8 bytes a second, 12 block align.
    Bytes noChannels = fmt;
    noChannels[2] = 0;
    Bytes noBlockAlign = fmt;
    noBlockAlign[12] = 0;
    Bytes noRate = fmt;
    std::fill(noRate.begin() + 4, noRate.begin() + 8, 0);
    Bytes noBytesPerSecond = fmt;
    std::fill(noBytesPerSecond.begin() + 8, noBytesPerSecond.begin() + 12, 0);
    // Only the low two bytes of bytes-a-second are overwritten, so the field no longer equals
    // 22050 × 4 = 88200. The case still expects the output format to report 88200.
    Bytes wrongBytesPerSecond = fmt;
    wrongBytesPerSecond[8] = 0x39;
    wrongBytesPerSecond[9] = 0x30;
    // The RIFF header is dropped (12 bytes), leaving the fmt and data chunks to place after a
    // hand-built JUNK chunk whose size skips past all of them.
    const Bytes formatAndData = RiffWave({{"fmt ", fmt}, {"data", data}});
    const Bytes chunksAfterJunk(formatAndData.begin() + 12, formatAndData.end());
    Bytes junkPastEnd = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K'};
    PutU32(junkPastEnd, 0xFFFFFFF0u);
    junkPastEnd.insert(junkPastEnd.end(), chunksAfterJunk.begin(), chunksAfterJunk.end());
    // The bytes are cut back to the RIFF header plus the JUNK tag, and the size is set to one more
    // than the chunks that follow. The JUNK body then ends exactly one byte past the file, which
    // must still be refused.
    Bytes junkOneBytePastEnd = junkPastEnd;
    junkOneBytePastEnd.resize(16);
    PutU32(junkOneBytePastEnd, static_cast<std::uint32_t>(chunksAfterJunk.size() + 1));
    junkOneBytePastEnd.insert(junkOneBytePastEnd.end(), chunksAfterJunk.begin(), chunksAfterJunk.end());

    // result is what Open must return; size is the expected GetConvertedSoundSize, checked only
    // when the open succeeds.
    struct Case {
        const char* name;
        Bytes file;
        int result;
        std::int32_t size;
    };
    const Case cases[] = {
        {"plain", RiffWave({{"fmt ", fmt}, {"data", data}}), 0, 400},
        {"16-byte format body", RiffWave({{"fmt ", FormatBody(1, 2, 22050, 16, false)}, {"data", data}}), 0,
         400},
        {"bext first", RiffWave({{"bext", Bytes(10, 1)}, {"fmt ", fmt}, {"data", data}}), 0, 400},
        {"odd chunk before data", RiffWave({{"fmt ", fmt}, {"note", Bytes(5, 7)}, {"data", data}}), 0, 400},
        {"data size past the end", dataPastEnd, 0, 400},
        {"bytes a second recomputed", RiffWave({{"fmt ", wrongBytesPerSecond}, {"data", data}}), 0, 400},
        {"two bext", RiffWave({{"bext", Bytes(4)}, {"bext", Bytes(4)}, {"fmt ", fmt}, {"data", data}}), 0,
         400},
        {"LIST before fmt", RiffWave({{"LIST", Bytes(4)}, {"fmt ", fmt}, {"data", data}}), 0, 400},
        {"JUNK before fmt", RiffWave({{"JUNK", Bytes(28)}, {"fmt ", fmt}, {"data", data}}), 0, 400},
        {"odd JUNK and its pad before fmt",
         RiffWave({{"JUNK", Bytes(7, 0xFF)}, {"fmt ", fmt}, {"data", data}}), 0, 400},
        {"several chunks before fmt",
         RiffWave({{"bext", Bytes(12, 1)},
                   {"JUNK", Bytes(3, 2)},
                   {"LIST", Bytes(21, 3)},
                   {"fmt ", fmt},
                   {"data", data}}),
         0, 400},
        {"JUNK before fmt past the end", junkPastEnd, -1, 0},
        {"JUNK before fmt one byte past the end", junkOneBytePastEnd, -1, 0},
        {"no data chunk", RiffWave({{"fmt ", fmt}}), -1, 0},
        {"chunk past the end", hugeChunk, -1, 0},
        {"format body of 14 bytes", RiffWave({{"fmt ", shortBody}, {"data", data}}), -1, 0},
        {"format body of 600 bytes", RiffWave({{"fmt ", longBody}, {"data", data}}), -1, 0},
        {"no channels", RiffWave({{"fmt ", noChannels}, {"data", data}}), -1, 0},
        {"no block align", RiffWave({{"fmt ", noBlockAlign}, {"data", data}}), -1, 0},
        {"no rate", RiffWave({{"fmt ", noRate}, {"data", data}}), -1, 0},
        {"no bytes a second", RiffWave({{"fmt ", noBytesPerSecond}, {"data", data}}), -1, 0},
        {"unknown tag", RiffWave({{"fmt ", FormatBody(0x1234, 2, 22050, 4)}, {"data", data}}), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConverter reader;
        const int opened = reader.Open(c.file);
        EXPECT_EQ(opened, c.result);
        // A refused file has nothing more to check, because its converter holds no output format.
        if (opened != 0) continue;
        EXPECT_EQ(reader.converter.method, SOUNDCONV_WAVE_PCM);
        const SOUNDFORMAT& format = reader.converter.outputFormat;
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.bitsPerSample, 16);
        // This stays 22050 × 4 even for the case whose stored bytes-a-second field was wrong.
        EXPECT_EQ(format.avgBytesPerSec, 22050u * 4);
        EXPECT_EQ(GetConvertedSoundSize(&reader.converter), c.size);
        // The bytes must match the data chunk exactly, so a chunk skipped by the wrong length or
        // pad shows up here.
        EXPECT_EQ(reader.ReadAll(), data);
    }
}

// Formats whose fields agree are taken as they are, whatever their rate; the buffers a converter sets up
// hold at most a second of the data, and never more than the file has, however high the rate it claims.
TEST_F(ConverterTest, ConsistentWaveFormatsConvertWithBuffersTheFileCanFill) {
    Bytes twelveBits = FormatBody(plat::kWaveFormatPcm, 1, 8000, 12);
    twelveBits[12] = 2;  // twelve bits in a two-byte container
    // The 75-frame ramp is raw bytes reused for every PCM depth, and each PCM case expects those
    // bytes back unchanged. The 800 zero bytes are 200 floats, which become 200 16-bit samples, or
    // 400 bytes.
    const Bytes ramp = SamplesAsBytes(RampFrames(75));
    const Bytes zeroFloats(800, 0);
    struct Case {
        const char* name;
        Bytes format;
        Bytes data;
        Bytes pcm;
    };
    const Case cases[] = {
        {"8-bit mono 11025 Hz", FormatBody(plat::kWaveFormatPcm, 1, 11025, 8), ramp, ramp},
        {"8-bit stereo 22050 Hz", FormatBody(plat::kWaveFormatPcm, 2, 22050, 8), ramp, ramp},
        {"16-bit mono 44100 Hz", FormatBody(plat::kWaveFormatPcm, 1, 44100, 16), ramp, ramp},
        {"16-bit stereo 48000 Hz", FormatBody(plat::kWaveFormatPcm, 2, 48000, 16), ramp, ramp},
        {"24-bit stereo 96000 Hz", FormatBody(plat::kWaveFormatPcm, 2, 96000, 24), ramp, ramp},
        {"16-byte body, 8-bit stereo", FormatBody(plat::kWaveFormatPcm, 2, 22050, 8, false), ramp, ramp},
        {"12 bits in two bytes", twelveBits, ramp, ramp},
        {"8-bit mono at two billion frames a second", FormatBody(plat::kWaveFormatPcm, 1, 2000000000, 8),
         ramp, ramp},
        {"float stereo 44100 Hz", FormatBody(plat::kWaveFormatIeeeFloat, 2, 44100, 32), zeroFloats,
         Bytes(400, 0)},
        {"float mono at half a billion frames a second",
         FormatBody(plat::kWaveFormatIeeeFloat, 1, 500000000, 32), zeroFloats, Bytes(400, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = RiffWave({{"fmt ", c.format}, {"data", c.data}});
        // Tracked memory is sampled before the open so the loop can measure only what this
        // converter allocates.
        const std::uint32_t liveBefore = g_trackedMemory.totalSize;
        MemoryConverter reader;
        const int opened = reader.Open(file);
        EXPECT_EQ(opened, 0);
        if (opened != 0) continue;
        EXPECT_EQ(reader.converter.method, SOUNDCONV_WAVE_PCM);
        // The growth must stay within twice the file's size. For example, the 2 billion
        // frames-a-second case cannot have sized a one-second buffer from its header. Both sides
        // are unsigned, so any shrink below liveBefore would also fail as a huge difference.
        EXPECT_LE(g_trackedMemory.totalSize - liveBefore, 2 * file.size());
        EXPECT_EQ(reader.ReadAll(), c.pcm);
    }
}

TEST_F(ConverterTest, FloatSamplesBecomeClampedPcm) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {
        1.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.25f, -0.5f, 0.999f};
    Bytes data = Float32Samples(values);
    data.insert(data.end(), {1, 2, 3});  // a frame cut short at the end
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(
                  RiffWave({{"fmt ", FormatBody(plat::kWaveFormatIeeeFloat, 2, 8000, 32)}, {"data", data}})),
              0);
    EXPECT_EQ(reader.converter.outputFormat.formatTag, plat::kWaveFormatPcm);
    EXPECT_EQ(reader.converter.outputFormat.bitsPerSample, 16);
    EXPECT_EQ(reader.converter.outputFormat.blockAlign, 4);
    // The eight floats make four stereo frames, each becoming 4 bytes of 16-bit PCM, giving 16
    // bytes. The three trailing bytes do not make an 8-byte float frame and add nothing.
    EXPECT_EQ(GetConvertedSoundSize(&reader.converter), 16);
    const std::vector<std::int16_t> expected = {32767, -32768, 0, 32767, -32768, 8192, -16384, 32735};
    EXPECT_EQ(reader.ReadAll(), SamplesAsBytes(expected));

    // The same data under a 64-bit float format is refused outright.
    MemoryConverter doubles;
    EXPECT_EQ(doubles.Open(
                  RiffWave({{"fmt ", FormatBody(plat::kWaveFormatIeeeFloat, 1, 8000, 64)}, {"data", data}})),
              -1);
}

// Copies every byte of the struct, so the two output formats compared below must agree in every
// field.
Bytes FormatBytes(const SOUNDFORMAT& format) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&format);
    return Bytes(bytes, bytes + sizeof(format));
}

// An extensible format whose sub-format is PCM or float reads exactly as the plain format of that tag,
// refusals included; any other sub-format is refused.
TEST_F(ConverterTest, ExtensibleFormatsReadAsTheirPlainTwin) {
    const Bytes ramp = SamplesAsBytes(RampFrames(90));
    const Bytes floats = Float32Samples({0.5f, -0.25f, 1.5f, -1.0f, 0.0f, 0.75f, -2.0f, 0.125f});
    // Tail bytes for the sub-format GUID, so that its leading PCM tag sits in a GUID the converter
    // must refuse.
    const std::uint8_t foreignGuidTail[14] = {0x11, 0x22, 0,    0, 0x10, 0,    0x80,
                                              0,    0,    0xAA, 0, 0x38, 0x9B, 0x70};
    // Byte 16 is the extra-size field. A value of 10 stops short of the sub-format, so the file is
    // refused.
    Bytes shortExtra = ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 22050, 16);
    shortExtra[16] = 10;
    struct Case {
        const char* name;
        Bytes format;
        Bytes twin;  // empty: the file is refused
        Bytes data;
    };
    // The 64-bit float twin is itself refused, so that case checks only that both opens return the
    // same -1.
    const Case cases[] = {
        {"PCM 16-bit stereo", ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 22050, 16),
         FormatBody(plat::kWaveFormatPcm, 2, 22050, 16), ramp},
        {"PCM 8-bit mono", ExtensibleFormatBody(plat::kWaveFormatPcm, 1, 11025, 8),
         FormatBody(plat::kWaveFormatPcm, 1, 11025, 8), ramp},
        {"PCM 24-bit stereo", ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 48000, 24),
         FormatBody(plat::kWaveFormatPcm, 2, 48000, 24), ramp},
        {"float 32-bit stereo", ExtensibleFormatBody(plat::kWaveFormatIeeeFloat, 2, 44100, 32),
         FormatBody(plat::kWaveFormatIeeeFloat, 2, 44100, 32), floats},
        {"float 64-bit", ExtensibleFormatBody(plat::kWaveFormatIeeeFloat, 1, 8000, 64),
         FormatBody(plat::kWaveFormatIeeeFloat, 1, 8000, 64), floats},
        {"ADPCM sub-format", ExtensibleFormatBody(2, 2, 22050, 4), {}, ramp},
        {"PCM tag in a GUID of its own",
         ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 22050, 16, foreignGuidTail),
         {},
         ramp},
        {"extra bytes short of the sub-format", shortExtra, {}, ramp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConverter reader;
        const int opened = reader.Open(RiffWave({{"fmt ", c.format}, {"data", c.data}}));
        if (c.twin.empty()) {
            EXPECT_EQ(opened, -1);
            continue;
        }
        MemoryConverter twin;
        const int twinOpened = twin.Open(RiffWave({{"fmt ", c.twin}, {"data", c.data}}));
        // Both files must agree on the open result, whether that is success or refusal.
        EXPECT_EQ(opened, twinOpened);
        if (opened != 0 || twinOpened != 0) continue;
        EXPECT_EQ(reader.converter.method, twin.converter.method);
        EXPECT_EQ(FormatBytes(reader.converter.outputFormat), FormatBytes(twin.converter.outputFormat));
        EXPECT_EQ(GetConvertedSoundSize(&reader.converter), GetConvertedSoundSize(&twin.converter));
        EXPECT_EQ(reader.ReadAll(), twin.ReadAll());
    }
}

// After each seek, a single 4-byte read takes one 16-bit stereo frame, and only its first sample
// is checked.
TEST_F(ConverterTest, ANearbySeekChangesNothing) {
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(PcmWave(2, 44100, RampFrames(64))), 0);
    std::int16_t frame[2];
    ASSERT_EQ(SeekConvertedSound(&reader.converter, 3), 0);
    ASSERT_EQ(ReadConvertedSound(&reader.converter, frame, 4), 4);
    EXPECT_EQ(frame[0], 0);
    ASSERT_EQ(SeekConvertedSound(&reader.converter, 5), 0);
    ASSERT_EQ(ReadConvertedSound(&reader.converter, frame, 4), 4);
    EXPECT_EQ(frame[0], 5);
}

TEST_F(ConverterTest, WaveImageRoundTrip) {
    // The fields are PCM, mono, 11025 Hz, 22050 bytes a second, block 2, 16 bits, and no extra
    // bytes.
    const SOUNDFORMAT format = {plat::kWaveFormatPcm, 1, 11025, 22050, 2, 16, 0};
    const Bytes data = {1, 2, 3, 4, 5, 6};
    std::uint8_t* image = nullptr;
    std::int32_t size = 0;
    ASSERT_EQ(BuildWaveImage(&image, &size, &format, sizeof(format), data.data(), 6), 0);
    // The image holds an 18-byte format body, the 6 data bytes and 28 header bytes: 12 for
    // RIFF/WAVE, 8 for the fmt chunk header and 8 for the data chunk header.
    EXPECT_EQ(size, 18 + 6 + 28);
    MemoryConverter reader;
    // The reader gets its own copy of the image, which is why the image can be freed after
    // reading.
    ASSERT_EQ(reader.Open(Bytes(image, image + size)), 0);
    EXPECT_EQ(reader.ReadAll(), data);
    FreeTrackedMemory(image);
}

// frames counts decoded PCM frames, so the expected byte size is frames × blockAlign. For example,
// 21 × 1152 × 4 = 96768 for the 44.1 kHz stereo fixture.
struct Mp3Case {
    const char* name;
    int method;
    std::uint32_t rate;
    std::uint16_t channels;
    std::int32_t frames;
};

TEST_F(ConverterTest, Mp3FixturesConvertToTheirFormatAndLength) {
    // The first two fixtures count 1152 and 576 samples per MPEG frame. The 8 kHz MPEG-2.5 fixture
    // is expected to open only through the whole-file decode.
    const Mp3Case cases[] = {
        {"tone_44k_stereo.mp3", SOUNDCONV_ACM, 44100, 2, 21 * 1152},
        {"tone_22k_mono_id3v1.mp3", SOUNDCONV_ACM, 22050, 1, 22 * 576},
        {"tone_8k_mpeg25_id3v2.mp3", SOUNDCONV_DECODED_IMAGE, 8000, 1, 9 * 576},
    };
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConverter reader;
        ASSERT_EQ(reader.Open(ReadFixture(c.name)), 0);
        EXPECT_EQ(reader.converter.method, c.method);
        const SOUNDFORMAT& format = reader.converter.outputFormat;
        EXPECT_EQ(format.samplesPerSec, c.rate);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(GetConvertedSoundSize(&reader.converter), c.frames * format.blockAlign);
        EXPECT_EQ(static_cast<std::int32_t>(reader.ReadAll().size()), c.frames * format.blockAlign);
    }
}

// The ID3v2 size bytes 0,0,1,0 are synchsafe, giving 1 << 7 = 128 body bytes. That puts the sound
// at 10 + 128 = 138, and flag 0x10 adds a 10-byte footer, giving 148.
TEST_F(ConverterTest, Mp3TagsAreSkipped) {
    const Bytes mp3 = ReadFixture("tone_44k_stereo.mp3");
    const Bytes footerTag = {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 1, 0};
    const auto tagged = [&](bool footer) {
        // A ten-byte header announcing a 128-byte tag body of zeros, an optional footer, then the sound.
        const Bytes header = {'I', 'D', '3', 4, 0, static_cast<std::uint8_t>(footer ? 0x10 : 0), 0, 0, 1, 0};
        const std::size_t tagBytes = header.size() + 128 + (footer ? footerTag.size() : 0);
        Bytes file(tagBytes + mp3.size(), 0);
        std::copy(header.begin(), header.end(), file.begin());
        if (footer) std::copy(footerTag.begin(), footerTag.end(), file.begin() + header.size() + 128);
        std::copy(mp3.begin(), mp3.end(), file.begin() + tagBytes);
        return file;
    };
    MemoryConverter plain;
    MemoryConverter withFooter;
    ASSERT_EQ(plain.Open(tagged(false)), 0);
    ASSERT_EQ(withFooter.Open(tagged(true)), 0);
    EXPECT_EQ(plain.converter.dataPosition, 138);
    EXPECT_EQ(withFooter.converter.dataPosition, 148);
    EXPECT_EQ(plain.ReadAll(), withFooter.ReadAll());

    const Bytes withTag = ReadFixture("tone_22k_mono_id3v1.mp3");
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(withTag), 0);
    // The trailing 128-byte ID3v1 tag must be left out, so the data ends 128 bytes before the file
    // does.
    EXPECT_EQ(reader.converter.dataPosition + reader.converter.dataSize,
              static_cast<std::int32_t>(withTag.size()) - 128);
}

TEST_F(ConverterTest, Mp3FallsBackToTheWholeFileDecode) {
    const Bytes mp3 = ReadFixture("tone_44k_stereo.mp3");
    MemoryConverter strictOnly;
    // With the SOUNDCONV_SKIP_MP3_MEDIA mask, the MPEG-2.5 fixture has no method left and is
    // refused.
    EXPECT_EQ(strictOnly.Open(ReadFixture("tone_8k_mpeg25_id3v2.mp3"), SOUNDCONV_SKIP_MP3_MEDIA), -1);
    // Without the ACM library, the 44.1 kHz fixture that normally opens by ACM falls back to the
    // whole-file decode. It still gives 21 × 1152 frames of 4 bytes each.
    FreeAcmLibrary();
    MemoryConverter unbound;
    ASSERT_EQ(unbound.Open(mp3), 0);
    EXPECT_EQ(unbound.converter.method, SOUNDCONV_DECODED_IMAGE);
    EXPECT_EQ(unbound.ReadAll().size(), 21u * 1152 * 4);
    LoadAcmLibrary();
}

TEST_F(ConverterTest, BackwardSeeksOnConversionStreamsRepeat) {
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(ReadFixture("tone_44k_stereo.mp3")), 0);
    ASSERT_EQ(reader.converter.method, SOUNDCONV_ACM);
    const Bytes whole = reader.ReadAll();
    ASSERT_EQ(whole.size(), 21u * 1152 * 4);
    // The seek goes forward, back to the start, then far ahead. At frame 20000, 96768 − 80000 =
    // 16768 bytes remain, so even the last read gets the full 4000 bytes.
    for (const std::int32_t frame : {0, 5000, 0, 20000}) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(SeekConvertedSound(&reader.converter, frame), 0);
        std::uint8_t piece[4000];
        const std::int32_t got = ReadConvertedSound(&reader.converter, piece, sizeof(piece));
        const std::size_t expected = std::min<std::size_t>(sizeof(piece), whole.size() - frame * 4);
        ASSERT_EQ(static_cast<std::size_t>(got), expected);
        EXPECT_EQ(std::memcmp(piece, whole.data() + frame * 4, expected), 0);
    }
}

// 20000 stereo 16-bit frames give 80000 bytes. Seeking back to 0 must replay them identically.
TEST_F(ConverterTest, OggVorbisConverts) {
    const Bytes ogg = EncodeOggVorbis(2, 44100, 20000);
    ASSERT_FALSE(ogg.empty());
    MemoryConverter reader;
    ASSERT_EQ(reader.Open(ogg), 0);
    EXPECT_EQ(reader.converter.method, SOUNDCONV_OGG);
    const SOUNDFORMAT& format = reader.converter.outputFormat;
    EXPECT_EQ(format.formatTag, plat::kWaveFormatPcm);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(GetConvertedSoundSize(&reader.converter), 80000);
    const Bytes whole = reader.ReadAll();
    EXPECT_EQ(whole.size(), 80000u);
    ASSERT_EQ(SeekConvertedSound(&reader.converter, 0), 0);
    EXPECT_EQ(reader.ReadAll(), whole);

    MemoryConverter eightBit;
    // With a third argument of 1, the output is 8-bit. That halves the size to 40000 bytes, with
    // samples centred on 128, as the mean check expects.
    ASSERT_EQ(eightBit.Open(ogg, 0, 1), 0);
    EXPECT_EQ(eightBit.converter.outputFormat.bitsPerSample, 8);
    EXPECT_EQ(eightBit.converter.outputFormat.blockAlign, 2);
    const Bytes unsignedSamples = eightBit.ReadAll();
    ASSERT_EQ(unsignedSamples.size(), 40000u);
    double sum = 0;
    for (const std::uint8_t sample : unsignedSamples) sum += sample;
    EXPECT_NEAR(sum / unsignedSamples.size(), 128.0, 2.0);

    const Bytes longer = EncodeOggVorbis(2, 44100, 200000);
    MemoryConverter intact;
    ASSERT_EQ(intact.Open(longer), 0);
    const Bytes all = intact.ReadAll();
    MemoryConverter damaged;
    // Cutting 200 bytes from the end leaves the stream openable. Reading stops short of the intact
    // length but past half of it, and the start must match the intact decode.
    ASSERT_EQ(damaged.Open(Bytes(longer.begin(), longer.end() - 200)), 0);
    EXPECT_EQ(damaged.converter.method, SOUNDCONV_OGG);
    const Bytes beforeDamage = damaged.ReadAll();
    EXPECT_GT(beforeDamage.size(), all.size() / 2);
    EXPECT_LT(beforeDamage.size(), all.size());
    EXPECT_EQ(std::memcmp(beforeDamage.data(), all.data(), beforeDamage.size() / 2), 0);
}

}  // namespace
}  // namespace vorna::test
