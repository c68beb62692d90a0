// Damaged and hostile sound files: each load gives -1 and a log line, never a crash or an exit. Run under
// the sanitizer build as well.
#include "sound/sound_handle.h"
#include "sound_test_support.h"

namespace vorna::test {
namespace {

using CraftedFilesTest = SoundSystemTest;

// Joins the parts in order into one buffer, giving a header followed by its filler in a single
// expression.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Each byte comes from the top 8 bits of a linear congruential step, since the low bits of such a
// generator repeat quickly. The same seed always gives the same bytes, so a failing case can be
// replayed.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
    Bytes out(count);
    for (std::uint8_t& byte : out) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

// Each file is written under its case name and loaded. The load must return -1 and log the failure
// line naming that file.
TEST_F(CraftedFilesTest, EveryMethodRefusesAndTheLoadFails) {
    const Bytes fmt = FormatBody(plat::kWaveFormatPcm, 2, 44100, 16);
    // The fmt chunk claims 0xFFFFFFFF bytes while only one real body follows.
    Bytes hugeFmt = {'R', 'I', 'F', 'F', 0,   0,   0,    0,    'W',  'A',
                     'V', 'E', 'f', 'm', 't', ' ', 0xFF, 0xFF, 0xFF, 0xFF};
    hugeFmt.insert(hugeFmt.end(), fmt.begin(), fmt.end());
    Bytes junkPastEnd = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K'};
    // This JUNK size is still positive as a signed 32-bit value, unlike the 0xFFFFFFF0 used in the
    // converter tests. It covers the real fmt and data chunks appended after it.
    PutU32(junkPastEnd, 0x7FFFFFF0u);
    const Bytes silentWave = RiffWave({{"fmt ", fmt}, {"data", Bytes(400, 0)}});
    junkPastEnd.insert(junkPastEnd.end(), silentWave.begin() + 12, silentWave.end());
    const Bytes ogg = EncodeOggVorbis(1, 22050, 4000);
    const Bytes mp3 = ReadFixture("tone_44k_stereo.mp3");
    Bytes hollowMp3 = mp3;
    // A 0xFF byte followed by a byte with its top three bits set is an MPEG frame sync. Zeroing
    // the first byte of each one leaves no frame for any method to find.
    for (std::size_t i = 0; i + 1 < hollowMp3.size(); ++i) {
        if (hollowMp3[i] == 0xFF && (hollowMp3[i + 1] & 0xE0) == 0xE0)
            hollowMp3[i] = 0x00;  // every sync gone
    }

    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty.wav", {}},
        {"riff-only.wav", {'R', 'I', 'F', 'F'}},
        {"huge-fmt.wav", hugeFmt},
        {"no-data.wav", RiffWave({{"fmt ", fmt}, {"LIST", Bytes(9, 1)}})},
        {"junk-past-the-end.wav", junkPastEnd},
        {"ogg-headers-cut.ogg", Bytes(ogg.begin(), ogg.begin() + 100)},
        {"ogg-capture-only.ogg", Concat({{'O', 'g', 'g', 'S', 0, 2}, Bytes(200, 0x11)})},
        {"mp3-bad-bitrate.mp3", Concat({{0xFF, 0xFB, 0xF0, 0x00}, Bytes(2000, 0x00)})},
        {"mp3-tag-past-end.mp3", Concat({{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, Bytes(50, 0)})},
        {"mp3-free-format.mp3", Concat({{0xFF, 0xFB, 0x00, 0x00}, RandomBytes(3000, 7)})},
        {"mp3-id3v1-only.mp3", Concat({{'T', 'A', 'G'}, Bytes(125, 'x')})},
        {"mp3-no-sync.mp3", hollowMp3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.file);
        EXPECT_EQ(LoadSoundFile(c.name, 1, -1), -1);
        EXPECT_NE(ReadTestLog().find(std::string("右記の音声ファイルのロードに失敗しました_2：") + c.name),
                  std::string::npos);
    }
    // No failed load may leave an entry behind in the sound table.
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

// WAVE formats whose fields disagree: the method of their tag refuses them with a line naming the format,
// before anything is sized from them. The data is silence, which no MP3 method takes.
TEST_F(CraftedFilesTest, WaveFormatsWhoseFieldsDisagreeAreRefused) {
    // Takes the fmt body at offset 20, just past the 12-byte RIFF header and the 8-byte fmt chunk
    // header. This holds only when fmt is the fixture's first chunk.
    const auto formatOf = [](const char* fixture, std::size_t bytes) {
        const Bytes file = ReadFixture(fixture);
        return Bytes(file.begin() + 20, file.begin() + 20 + static_cast<std::ptrdiff_t>(bytes));
    };
    const Bytes msAdpcm = formatOf("sine_22k_stereo_msadpcm.wav", 50);
    const Bytes imaAdpcm = formatOf("sine_22k_stereo_imaadpcm.wav", 20);
    const Bytes gsm = formatOf("sine_8k_mono_gsm.wav", 20);
    const Bytes pcmMono = FormatBody(plat::kWaveFormatPcm, 1, 22050, 16);
    const Bytes pcmStereo = FormatBody(plat::kWaveFormatPcm, 2, 22050, 16);
    const Bytes floatStereo = FormatBody(plat::kWaveFormatIeeeFloat, 2, 44100, 32);
    // Offsets: 2 channels, 4 rate, 8 bytes a second, 12 block align, 14 bits, 16 extra size.
    const auto with = [](Bytes body, std::size_t offset, std::uint16_t value) {
        body[offset] = static_cast<std::uint8_t>(value);
        body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return body;
    };
    // 128 kbit/s, then the layer III fields: ID, padding flags, frame bytes, one frame a block, codec delay.
    Bytes mp3InWave =
        with(with(with(FormatBody(plat::kWaveFormatMpegLayer3, 2, 44100, 0), 8, 16000), 12, 1), 16, 12);
    // Following the comment above, 16000 bytes a second is 128 kbit/s, and 12 in the extra-size
    // field matches the 12 bytes appended here.
    mp3InWave.insert(mp3InWave.end(), {1, 0, 2, 0, 0, 0, 0xA1, 0x01, 1, 0, 0xBC, 0x02});
    struct Case {
        const char* name;
        Bytes format;
        const char* line;
    };
    // Each expected line prints the tag, channels, rate and block align as the method saw them.
    // The extensible PCM case logs tag 0x0001, its sub-format's tag, while the extensible ADPCM
    // case logs 0xFFFE.
    const Case cases[] = {
        {"pcm-bits-past-any-sample.wav", with(with(pcmMono, 12, 63564), 14, 65519),
         "タグ 0x0001 1チャンネル 22050Hz ブロック 63564バイト"},
        {"pcm-block-of-a-frame-and-a-half.wav", with(pcmStereo, 12, 6),
         "タグ 0x0001 2チャンネル 22050Hz ブロック 6バイト"},
        {"pcm-no-bits.wav", with(pcmMono, 14, 0), "タグ 0x0001 1チャンネル 22050Hz ブロック 2バイト"},
        {"pcm-short-body-block-splitting-channels.wav",
         with(FormatBody(plat::kWaveFormatPcm, 2, 22050, 8, false), 12, 3),
         "タグ 0x0001 2チャンネル 22050Hz ブロック 3バイト"},
        {"pcm-no-channels.wav", with(pcmStereo, 2, 0), "タグ 0x0001 0チャンネル 22050Hz ブロック 4バイト"},
        {"float-block-splitting-a-sample.wav", with(floatStereo, 12, 6),
         "タグ 0x0003 2チャンネル 44100Hz ブロック 6バイト"},
        {"float-of-64-bits.wav", FormatBody(plat::kWaveFormatIeeeFloat, 1, 8000, 64),
         "タグ 0x0003 1チャンネル 8000Hz ブロック 8バイト"},
        {"mp3-byte-rate-of-one.wav", with(with(mp3InWave, 8, 1), 10, 0),
         "タグ 0x0055 2チャンネル 44100Hz ブロック 1バイト"},
        {"msadpcm-extra-past-the-body.wav", Bytes(msAdpcm.begin(), msAdpcm.end() - 2),
         "タグ 0x0002 2チャンネル 22050Hz ブロック 1024バイト"},
        {"msadpcm-block-shorter-than-headers.wav", with(msAdpcm, 12, 13),
         "タグ 0x0002 2チャンネル 22050Hz ブロック 13バイト"},
        {"imaadpcm-samples-that-disagree.wav", with(imaAdpcm, 18, 0x1F8),
         "タグ 0x0011 2チャンネル 22050Hz ブロック 512バイト"},
        {"gsm-stereo.wav", with(gsm, 2, 2), "タグ 0x0031 2チャンネル 8000Hz ブロック 65バイト"},
        {"unknown-tag.wav", with(gsm, 0, 0x1231), "タグ 0x1231 1チャンネル 8000Hz ブロック 65バイト"},
        {"extensible-adpcm.wav", ExtensibleFormatBody(2, 2, 22050, 4),
         "タグ 0xFFFE 2チャンネル 22050Hz ブロック 1バイト"},
        {"extensible-pcm-block-of-a-frame-and-a-half.wav",
         with(ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 44100, 16), 12, 6),
         "タグ 0x0001 2チャンネル 44100Hz ブロック 6バイト"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, RiffWave({{"fmt ", c.format}, {"data", Bytes(2048, 0)}}));
        EXPECT_EQ(LoadSoundFile(c.name, 1, -1), -1);
        const std::string log = ReadTestLog();
        // The refusal line must appear exactly once, so a format is never tried and logged twice
        // during one load.
        EXPECT_EQ(CountInLog(log, std::string("WAVEフォーマットをPCMに変換できません：") + c.line), 1);
        EXPECT_NE(log.find(std::string("右記の音声ファイルのロードに失敗しました_2：") + c.name),
                  std::string::npos);
    }
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

// Noise may hold what passes for MPEG frames; the lenient decode may then make a sound of it, but a load
// never does more than succeed or fail.
TEST_F(CraftedFilesTest, NoiseLoadsOrFailsCleanly) {
    // Eight seeds rewrite the same file in turn. Any that loads must play, render and be removed
    // without error before the next seed.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        WriteFile("noise.bin", RandomBytes(4096, seed));
        const int handle = LoadSoundFile("noise.bin", 1, -1);
        if (handle != -1) {
            EXPECT_EQ(PlaySoundHandle(handle, 1, 1), 0);
            Render(2000);
            EXPECT_EQ(RemoveSoundHandle(handle), 0);
        }
    }
}

}  // namespace
}  // namespace vorna::test
