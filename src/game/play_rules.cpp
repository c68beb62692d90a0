/*
 * Applies the rules that each play frame touches: jewel pickup into the score, the fall-or-goal
 * check and its state changes, the miss that costs a life, and stopping the stage music. Clearing
 * a stage adds a life and frees the map and the enemy table. Because the map is freed, the next
 * map load reads the new stage's file.
 */
#include "play_rules.h"

#include <vorna.h>

#include "game_state.h"
#include "physics_constants.h"
#include "stage_files.h"
#include "tile_map.h"

namespace tambrix {

namespace {

constexpr int kPlayInBackground = 1;
constexpr int kFromTop = 1;
constexpr int kLastStage = kStageCount;

void TakeJewel(int column, int row) {
    // Out-of-map cells are skipped before TileMap is indexed, since column + 1 or row + 1 can lie
    // past the map's edge.
    if (!IsInsideMap(column, row) || TileMap[row][column] != CELL_JEWEL) return;
    StageScore += kJewelScore;
    TileMap[row][column] = CELL_EMPTY;
    PlaySoundHandle(ItemSound, kPlayInBackground, kFromTop);
}

void ClearStage() {
    StopStageMusic();
    CurrentStage += 1;
    FreeMapData();
    ReleaseEnemyTable();
    LifeCount += 1;
    if (CurrentStage > kLastStage) {
        CurrentStage = kLastStage;
        CurrentState = GAMESTATE_ALLCLEAR;
    } else {
        CurrentState = GAMESTATE_RESULT;
    }
}

}  // namespace

void CollectJewels() {
    const int column = CellOf(PlayerX);
    const int row = CellOf(PlayerY);
    TakeJewel(column, row);
    TakeJewel(column + 1, row);
    TakeJewel(column, row + 1);
    TakeJewel(column + 1, row + 1);
}

bool IsPlayerAtGoal() {
    const int left = TruncateToInt(PlayerX);
    const int top = TruncateToInt(PlayerY);
    return GoalRect.left < left + kPlayerWidth && left < GoalRect.right &&
           GoalRect.top < top + kPlayerHeight && top < GoalRect.bottom;
}

void CheckFallAndGoal() {
    if (PlayerY >= kScreenHeight) {
        HandlePlayerMiss();
    } else if (IsPlayerAtGoal()) {
        ClearStage();
    }
}

void StopStageMusic() {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (IsSoundPlaying(StageTunes[stage]) == 1) StopSoundHandle(StageTunes[stage]);
    }
}

void HandlePlayerMiss() {
    PlaySoundHandle(FallSound, kPlayInBackground, kFromTop);
    StopStageMusic();
    LifeCount -= 1;
    // A miss with LifeCount 0 leaves -1 and ends the game; a miss with 1 leaves 0 and still allows
    // a continue.
    CurrentState = LifeCount < 0 ? GAMESTATE_GAMEOVER : GAMESTATE_CONTINUE;
}

}  // namespace tambrix
