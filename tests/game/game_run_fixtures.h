// The data a whole run of the game reads, made by the test in its own directory: solid-coloured images
// (so that a read-back pixel tells which image shows there), the sound tests' MP3 tone as the stage tune
// and a level WAVE as the jewel effect (a plateau that nothing else in the mix makes); and the read-back of
// the draw screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"

namespace tambrix::test {

inline constexpr std::uint32_t kTitleColor = 0xC04020;
inline constexpr std::uint32_t kBackgroundColor = 0x2060C0;
inline constexpr std::uint32_t kTileColor = 0x20A040;
inline constexpr std::uint32_t kPlayerColor = 0xF0E020;
inline constexpr std::int16_t kJewelEffectLevel = 12000;
inline constexpr int kJewelEffectFrames = 44100 / 4;

// A read-back of the draw screen.
struct Picture {
    bool taken = false;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
};

// The whole draw screen as the engine reads it back; not taken when the screen cannot be locked.
Picture ReadScreen();

// A recorded key script of tests/game/scripts.
inline std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(TAMBRIX_TESTS_DIR) / "game" / "scripts" / name;
}

// An RGB PNG of one colour (0xRRGGBB).
void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color);
// An RGB PNG cut into cells of cellWidth x cellHeight, columns across, one colour each, row by row.
void WriteCellsPng(const std::string& path, int cellWidth, int cellHeight, int columns,
                   const std::vector<std::uint32_t>& colors);
// The sound tests' MP3 tone, 0.55 s long.
void WriteStageTune(const std::string& path);
// Stereo, 44100 Hz, every sample at kJewelEffectLevel.
void WriteJewelEffect(const std::string& path);
// Mono, half a minute at kJewelEffectLevel: an effect that still plays whenever a test looks at it.
void WriteLastingEffect(const std::string& path);

}  // namespace tambrix::test
