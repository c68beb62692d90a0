// The game's whole play state, taken and put back, so that a search can try several keys from one frame.
// The game keeps its state in plain globals (game/game_state.h); these are the ones a play frame changes.
#pragma once

#include <vector>

#include "game/game_state.h"

namespace stage_routes {

struct GameSnapshot {
    int state;
    int lives;
    int frameCount;
    int keyHoldCount[tambrix::kKeyCodeCount];
    double playerX;
    double playerY;
    double playerSpeedX;
    double playerSpeedY;
    bool playerAirborne;
    int walkCounter;
    int playerFrame;
    int stageScore;
    int stageTimer;
    int shownTime;
    int elapsedCount;
    int clearTime;
    int finalScore;
    std::vector<std::vector<int>> tileMap;
    int mapWidth;
    int mapHeight;
    std::vector<tambrix::ENEMYRECORD> enemies;
    int enemyCount;

    static GameSnapshot Take();
    void Restore() const;
};

}  // namespace stage_routes
