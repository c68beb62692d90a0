// Kept apart from the image fixtures: the image and sound test helpers each define their own byte writer.
#include "game_run_fixtures.h"
#include "sound/sound_test_support.h"

namespace tambrix::test {

void WriteStageTune(const std::string& path) {
    const std::filesystem::path tone =
        std::filesystem::path(TAMBRIX_TESTS_DIR) / "sound" / "fixtures" / "tone_44k_stereo.mp3";
    std::filesystem::copy_file(tone, path, std::filesystem::copy_options::overwrite_existing);
}

void WriteJewelEffect(const std::string& path) {
    const std::vector<std::int16_t> samples(2 * kJewelEffectFrames, kJewelEffectLevel);
    vorna::test::WriteFile(path, vorna::test::PcmWave(2, 44100, samples));
}

void WriteLastingEffect(const std::string& path) {
    constexpr int kRate = 11025;
    constexpr int kSeconds = 30;
    const std::vector<std::int16_t> samples(kRate * kSeconds, kJewelEffectLevel);
    vorna::test::WriteFile(path, vorna::test::PcmWave(1, kRate, samples));
}

}  // namespace tambrix::test
