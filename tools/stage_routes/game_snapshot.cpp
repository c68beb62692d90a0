/*
 * Take copies each play global the game keeps into a fresh snapshot, and Restore writes every one
 * back in the same order, so a search can Take once and then Restore before each key it tries. The
 * map and enemy table are held in the snapshot's own vectors, so later play does not change them,
 * and because Restore is const one snapshot can be restored any number of times.
 */
#include "game_snapshot.h"

#include <algorithm>

namespace stage_routes {

using namespace tambrix;

GameSnapshot GameSnapshot::Take() {
    // Value-initialised, so every field starts at zero or empty before it is filled.
    GameSnapshot s{};
    s.state = CurrentState;
    s.lives = LifeCount;
    s.frameCount = FrameCount;
    // The whole array of kKeyCodeCount hold counts is copied, so a key held across frames keeps
    // its count when the state is put back.
    std::copy(std::begin(KeyHoldCount), std::end(KeyHoldCount), s.keyHoldCount);
    s.playerX = PlayerX;
    s.playerY = PlayerY;
    s.playerSpeedX = PlayerSpeedX;
    s.playerSpeedY = PlayerSpeedY;
    s.playerAirborne = PlayerAirborne;
    s.walkCounter = WalkCounter;
    s.playerFrame = PlayerFrame;
    s.stageScore = StageScore;
    s.stageTimer = StageTimer;
    s.shownTime = ShownTime;
    s.elapsedCount = ElapsedCount;
    s.clearTime = ClearTime;
    s.finalScore = FinalScore;
    s.tileMap = TileMap;
    s.mapWidth = MapWidth;
    s.mapHeight = MapHeight;
    s.enemies = EnemyTable;
    s.enemyCount = EnemyCount;
    return s;
}

void GameSnapshot::Restore() const {
    CurrentState = state;
    LifeCount = lives;
    FrameCount = frameCount;
    // Written back element by element into the global array, which has the same kKeyCodeCount
    // length.
    std::copy(std::begin(keyHoldCount), std::end(keyHoldCount), KeyHoldCount);
    PlayerX = playerX;
    PlayerY = playerY;
    PlayerSpeedX = playerSpeedX;
    PlayerSpeedY = playerSpeedY;
    PlayerAirborne = playerAirborne;
    WalkCounter = walkCounter;
    PlayerFrame = playerFrame;
    StageScore = stageScore;
    StageTimer = stageTimer;
    ShownTime = shownTime;
    ElapsedCount = elapsedCount;
    ClearTime = clearTime;
    FinalScore = finalScore;
    TileMap = tileMap;
    MapWidth = mapWidth;
    MapHeight = mapHeight;
    EnemyTable = enemies;
    EnemyCount = enemyCount;
}

}  // namespace stage_routes
