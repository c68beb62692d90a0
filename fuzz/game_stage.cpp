// A stage's map and enemy files, read by the game's own set-up and then played for some frames with keys
// from the input, so that whatever the files hold also meets the player, the enemies' movement, the
// stomps and the goal. The input is the map file, a NUL, the enemy file, a NUL, the stage number (its
// first byte, taken modulo 3) and one byte of keys a frame (bit 0 right, 1 left, 2 jump, 3 return).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/game_flow.h"
#include "game/game_messages.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/movement_patterns.h"

namespace {

// Up to half a minute of play, and at least a second when the input names no keys. Every frame walks
// every cell of the map, so a large map plays fewer frames: the cells walked stay under the budget.
constexpr int kMaxFrames = 2000;
constexpr int kQuietFrames = 60;
constexpr std::int64_t kCellFrameBudget = 500'000;

bool WithinBudget(int frame) {
    const std::int64_t cells =
        std::max<std::int64_t>(1, std::int64_t{tambrix::MapWidth} * tambrix::MapHeight);
    return frame * cells <= kCellFrameBudget;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void KeysOfFrame(std::uint8_t bits, char (&states)[tambrix::kKeyCodeCount]) {
    constexpr int kKeys[] = {tambrix::DIK_RIGHT, tambrix::DIK_LEFT, tambrix::DIK_SPACE, tambrix::DIK_RETURN};
    for (int bit = 0; bit < 4; ++bit) states[kKeys[bit]] = static_cast<char>((bits >> bit) & 1);
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    vorna::fuzz::EnterPrivateDirectory();
    std::filesystem::create_directories("resource/mapdata");
    std::filesystem::create_directories("resource/enemydata");
    tambrix::BuildEnemyPatterns();
    tambrix::MessageSink = [](const char*) {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    vorna::fuzz::InputReader input(data, size);
    const std::string_view map = input.Until('\0');
    const std::string_view enemies = input.Until('\0');
    const int stage = 1 + input.Byte() % tambrix::kStageCount;
    // Every stage's files, so that a cleared stage goes on to the same ones.
    for (int s = 1; s <= tambrix::kStageCount; ++s) {
        WriteFile("resource/mapdata/map" + std::to_string(s) + ".txt", map);
        WriteFile("resource/enemydata/enemy" + std::to_string(s) + ".txt", enemies);
    }

    tambrix::ResetGameToProgramStart();
    tambrix::TitleReset();
    tambrix::CurrentStage = stage;
    tambrix::CurrentState = tambrix::GAMESTATE_SETUP;
    char states[tambrix::kKeyCodeCount] = {};
    for (int frame = 0; frame < kMaxFrames && WithinBudget(frame) && (!input.Empty() || frame < kQuietFrames);
         ++frame) {
        KeysOfFrame(input.Byte(), states);
        tambrix::AdvanceFrame(states);
    }
    tambrix::ResetGameToProgramStart();
    return 0;
}
