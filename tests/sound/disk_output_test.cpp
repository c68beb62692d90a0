// End to end through the system output: a child process starts the sound system on SDL's disk driver,
// plays a WAV at volume 128 and an MP3 at full volume, and the parent finds both in the captured mix.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sound/sound_handle.h"
#include "sound_test_support.h"

namespace vorna::test {
namespace {

constexpr const char* kCaptureFile = "capture.raw";
constexpr std::int16_t kWaveLevel = 10000;
constexpr int kWaveFrames = 44100 / 4;

int PlayThroughTheDiskDriver() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kCaptureFile, 1);
    OpenTestLog();
    LoadAcmLibrary();
    plat::SetAudioBackend(plat::AudioBackendKind::System);
    if (StartUpSoundSystem() != 0 || g_soundSystem.device->Backend() != plat::AudioBackendKind::System)
        return 1;
    const int wave = LoadSoundFile("level.wav", 1, -1);
    const int tune = LoadSoundFile("tune.mp3", 1, -1);
    if (wave < 0 || tune < 0 || SetSoundVolume(128, wave) != 0) return 2;
    if (PlaySoundHandle(wave, 0, 1) != 0 || PlaySoundHandle(tune, 0, 1) != 0) return 3;
    ShutDownSoundSystem();
    FreeAcmLibrary();
    return 0;
}

std::vector<std::int16_t> DecodeFixture(const Bytes& mp3) {
    MemoryConverter reader;
    if (reader.Open(mp3) != 0) return {};
    const Bytes pcm = reader.ReadAll();
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

TEST(DiskOutput, CapturedMixHoldsBothSoundsAtTheirGain) {
    const Bytes mp3 = ReadFixture("tone_44k_stereo.mp3");
    WriteFile("tune.mp3", mp3);
    WriteFile("level.wav", PcmWave(2, 44100, std::vector<std::int16_t>(2 * kWaveFrames, kWaveLevel)));
    std::remove(kCaptureFile);
    EXPECT_EXIT(std::_Exit(PlayThroughTheDiskDriver()), testing::ExitedWithCode(0), "");

    std::ifstream file(kCaptureFile, std::ios::binary);
    const Bytes raw{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::int16_t> capture(raw.size() / 2);
    std::memcpy(capture.data(), raw.data(), capture.size() * 2);
    ASSERT_GT(capture.size(), 2u * kWaveFrames);

    // The WAV: every frame at 10000 x 10^(-299 / 2000), within one step.
    const double expected = kWaveLevel * std::pow(10.0, -299 / 2000.0);
    std::size_t waveStart = 0;
    while (waveStart < capture.size() && capture[waveStart] == 0) ++waveStart;
    ASSERT_LT(waveStart + 2 * kWaveFrames, capture.size());
    for (std::size_t i = waveStart; i < waveStart + 2 * kWaveFrames; ++i)
        ASSERT_NEAR(capture[i], expected, 1.0) << i;

    // The MP3: its decoded samples, bit for bit at full volume, after the WAV.
    OpenTestLog();
    LoadAcmLibrary();
    const std::vector<std::int16_t> tune = DecodeFixture(mp3);
    FreeAcmLibrary();
    ASSERT_FALSE(tune.empty());
    std::size_t firstSound = 0;
    while (firstSound < tune.size() && std::abs(tune[firstSound]) < 1000) ++firstSound;
    const std::size_t window = 4000;
    ASSERT_LT(firstSound + window, tune.size());
    const auto match = std::search(capture.begin() + static_cast<std::ptrdiff_t>(waveStart + 2 * kWaveFrames),
                                   capture.end(), tune.begin() + static_cast<std::ptrdiff_t>(firstSound),
                                   tune.begin() + static_cast<std::ptrdiff_t>(firstSound + window));
    EXPECT_NE(match, capture.end());
}

}  // namespace
}  // namespace vorna::test
