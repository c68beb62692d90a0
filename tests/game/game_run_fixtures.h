// The data a whole run of the game reads, made by the test in its own directory: solid-coloured images
// (so that a read-back pixel tells which image shows there), the sound tests' MP3 tone as the stage tune
// and a level WAVE as the jewel effect (a plateau that nothing else in the mix makes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tambrix::test {

inline constexpr std::uint32_t kTitleColor = 0xC04020;
inline constexpr std::uint32_t kBackgroundColor = 0x2060C0;
inline constexpr std::uint32_t kTileColor = 0x20A040;
inline constexpr std::uint32_t kPlayerColor = 0xF0E020;
inline constexpr std::int16_t kJewelEffectLevel = 12000;
inline constexpr int kJewelEffectFrames = 44100 / 4;

// A recorded key script of tests/game/scripts.
inline std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(TAMBRIX_TESTS_DIR) / "game" / "scripts" / name;
}

// An RGB PNG of one colour (0xRRGGBB).
void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color);
// The sound tests' MP3 tone, 0.55 s long.
void WriteStageTune(const std::string& path);
// Stereo, 44100 Hz, every sample at kJewelEffectLevel.
void WriteJewelEffect(const std::string& path);

}  // namespace tambrix::test
