// What the game's tests share: a fixture that starts every case from the program-start state with the
// movement patterns built and the game's log lines caught, frames driven with scripted keys, maps set
// from rows of digits, and stage files written into the test's own directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "game/game_messages.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/movement_patterns.h"

namespace tambrix::test {

using KeySet = std::initializer_list<int>;

inline std::vector<std::string>& CaughtMessages() {
    static std::vector<std::string> messages;
    return messages;
}

inline void CatchMessage(const char* text) {
    CaughtMessages().emplace_back(text);
}

// Sets the hold counts as a frame with exactly these keys down would.
inline void HoldKeys(KeySet down) {
    char states[kKeyCodeCount] = {};
    for (int key : down) states[key] = 1;
    UpdateKeyHoldCounts(states);
}

// One whole frame of game work with exactly these keys down.
inline void Frame(KeySet down = {}) {
    char states[kKeyCodeCount] = {};
    for (int key : down) states[key] = 1;
    AdvanceFrame(states);
}

inline void Frames(int count, KeySet down = {}) {
    for (int i = 0; i < count; ++i) Frame(down);
}

// Rows of digits, one per map row, as the map file's cells give them.
inline void SetMap(const std::vector<std::string>& rows) {
    MapHeight = static_cast<int>(rows.size());
    MapWidth = static_cast<int>(rows.front().size());
    TileMap.assign(MapHeight, std::vector<int>(MapWidth));
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) TileMap[row][column] = rows[row][column] - '0';
    }
}

// A map of the given width, 24 rows, empty but for a solid floor in row 19 (y 380..399), so that a
// player placed at y 340 stands on it.
inline std::vector<std::string> FloorMap(int width) {
    std::vector<std::string> rows(24, std::string(width, '0'));
    rows[19] = std::string(width, '1');
    return rows;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string MapPath(int stage) {
    return "resource/mapdata/map" + std::to_string(stage) + ".txt";
}

inline std::string EnemyPath(int stage) {
    return "resource/enemydata/enemy" + std::to_string(stage) + ".txt";
}

// A map file's bytes: the head, then the rows, each line ending in CR LF.
inline std::string MapFileText(int width, int height, const std::string& goal,
                               const std::vector<std::string>& rows) {
    std::string text = std::to_string(width) + " " + std::to_string(height) + "\r\n" + goal + "\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameToProgramStart();
        BuildEnemyPatterns();
        CaughtMessages().clear();
        MessageSink = CatchMessage;
    }
    void TearDown() override {
        MessageSink = earlierSink_;
        ResetGameToProgramStart();
        std::filesystem::remove_all("resource");
    }

  private:
    GameMessageSink earlierSink_ = MessageSink;
};

// A player standing on the floor of FloorMap at its start place, in play.
inline void StandOnFloor(int mapWidth) {
    SetMap(FloorMap(mapWidth));
    PlayerX = 70.0;
    PlayerY = 340.0;
    PlayerSpeedX = PlayerSpeedY = 0.0;
    PlayerAirborne = false;
}

}  // namespace tambrix::test
