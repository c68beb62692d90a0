// Damaged and hostile sound files: each load gives -1 and a log line, never a crash or an exit. Run under
// the sanitizer build as well.
#include "sound/sound_handle.h"
#include "sound_test_support.h"

namespace vorna::test {
namespace {

using CraftedFilesTest = SoundSystemTest;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
    Bytes out(count);
    for (std::uint8_t& byte : out) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

TEST_F(CraftedFilesTest, EveryMethodRefusesAndTheLoadFails) {
    const Bytes fmt = FormatBody(plat::kWaveFormatPcm, 2, 44100, 16);
    Bytes hugeFmt = {'R', 'I', 'F', 'F', 0,   0,   0,    0,    'W',  'A',
                     'V', 'E', 'f', 'm', 't', ' ', 0xFF, 0xFF, 0xFF, 0xFF};
    hugeFmt.insert(hugeFmt.end(), fmt.begin(), fmt.end());
    Bytes badFloat = FormatBody(plat::kWaveFormatIeeeFloat, 2, 44100, 32);
    badFloat[12] = 6;  // block align that splits a sample
    const Bytes ogg = EncodeOggVorbis(1, 22050, 4000);
    const Bytes mp3 = ReadFixture("tone_44k_stereo.mp3");
    Bytes hollowMp3 = mp3;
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
        {"no-channels.wav",
         RiffWave({{"fmt ", FormatBody(plat::kWaveFormatPcm, 0, 44100, 16)}, {"data", Bytes(64)}})},
        {"split-float.wav", RiffWave({{"fmt ", badFloat}, {"data", Bytes(64)}})},
        {"no-data.wav", RiffWave({{"fmt ", fmt}, {"LIST", Bytes(9, 1)}})},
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
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

// Coded WAVE formats whose fields disagree: the conversion-stream method refuses them with a line naming
// the format, before anything is sized from them. The data is silence, which no MP3 method takes.
TEST_F(CraftedFilesTest, CodedWaveFormatsWhoseFieldsDisagreeAreRefused) {
    const auto formatOf = [](const char* fixture, std::size_t bytes) {
        const Bytes file = ReadFixture(fixture);
        return Bytes(file.begin() + 20, file.begin() + 20 + static_cast<std::ptrdiff_t>(bytes));
    };
    const Bytes msAdpcm = formatOf("sine_22k_stereo_msadpcm.wav", 50);
    const Bytes imaAdpcm = formatOf("sine_22k_stereo_imaadpcm.wav", 20);
    const Bytes gsm = formatOf("sine_8k_mono_gsm.wav", 20);
    const auto with = [](Bytes body, std::size_t offset, std::uint8_t value) {
        body[offset] = value;
        return body;
    };
    struct Case {
        const char* name;
        Bytes format;
        const char* line;
    };
    const Case cases[] = {
        {"msadpcm-extra-past-the-body.wav", Bytes(msAdpcm.begin(), msAdpcm.end() - 2),
         "タグ 0x0002 2チャンネル 22050Hz ブロック 1024バイト"},
        {"msadpcm-block-shorter-than-headers.wav", with(with(msAdpcm, 12, 13), 13, 0),
         "タグ 0x0002 2チャンネル 22050Hz ブロック 13バイト"},
        {"imaadpcm-samples-that-disagree.wav", with(imaAdpcm, 18, 0xF8),
         "タグ 0x0011 2チャンネル 22050Hz ブロック 512バイト"},
        {"gsm-stereo.wav", with(gsm, 2, 2), "タグ 0x0031 2チャンネル 8000Hz ブロック 65バイト"},
        {"unknown-tag.wav", with(gsm, 1, 0x12), "タグ 0x1231 1チャンネル 8000Hz ブロック 65バイト"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, RiffWave({{"fmt ", c.format}, {"data", Bytes(2048, 0)}}));
        EXPECT_EQ(LoadSoundFile(c.name, 1, -1), -1);
        const std::string log = ReadTestLog();
        EXPECT_NE(log.find(std::string("WAVEフォーマットをPCMに変換できません：") + c.line),
                  std::string::npos);
        EXPECT_NE(log.find(std::string("右記の音声ファイルのロードに失敗しました_2：") + c.name),
                  std::string::npos);
    }
    EXPECT_EQ(g_soundSystem.soundTable.liveCount, 0);
}

// Noise may hold what passes for MPEG frames; the lenient decode may then make a sound of it, but a load
// never does more than succeed or fail.
TEST_F(CraftedFilesTest, NoiseLoadsOrFailsCleanly) {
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
