/*
 * Moves every awake enemy one frame along its movement pattern, against the tile map. A record's
 * step pointer and framesLeft hold its place in the pattern: at zero frames left it takes the
 * pattern's next step and loads that step's speeds and accelerations, otherwise it keeps going.
 * Each frame it moves, backs off out of solid cells, bounces off walls and ceilings, accelerates
 * with gravity and stops falling over a solid floor, in that order.
 */
#include "enemies.h"
#include "game_state.h"
#include "movement_patterns.h"
#include "physics_constants.h"
#include "tile_map.h"

namespace tambrix {

namespace {

constexpr double kBackOffDivisor = 10.0;

// Short, used on a step's first frame, probes walls only at the top row and the ceiling only at
// the left column.
enum class Probes { Short, Full };

// The columns and rows an enemy's box and its next move touch.
struct EnemyCells {
    int left;
    int right;
    int nextLeft;
    int nextRight;
    int top;
    int bottom;
    int nextTop;
};

EnemyCells CellsOf(const ENEMYRECORD& enemy) {
    return {CellOf(enemy.x),
            CellOf(enemy.x + enemy.width - 1),
            CellOf(enemy.x + enemy.speedX),
            CellOf((enemy.x + enemy.width) + enemy.speedX - 1),
            CellOf(enemy.y),
            CellOf(enemy.y + enemy.height - 1),
            CellOf(enemy.y + enemy.speedY)};
}

bool IsSolid(int column, int row) {
    return !IsTilePassable(column, row);
}

bool AreCornersClear(const EnemyCells& c) {
    return !IsSolid(c.left, c.bottom) && !IsSolid(c.right, c.bottom) && !IsSolid(c.right, c.top) &&
           !IsSolid(c.left, c.top);
}

void BackOff(ENEMYRECORD& enemy) {
    for (int step = 0; step < kMaxBackOffSteps && !AreCornersClear(CellsOf(enemy)); ++step) {
        // With no speed a pass would not move it, so it stays put.
        if (enemy.speedX == 0.0 && enemy.speedY == 0.0) return;
        // Each pass undoes a tenth of the move; with speedX 5 it goes back 0.5 a pass, at most 20
        // pixels over the 40 passes.
        enemy.x -= enemy.speedX / kBackOffDivisor;
        enemy.y -= enemy.speedY / kBackOffDivisor;
    }
}

bool HitsWall(const EnemyCells& c, Probes probes) {
    if (IsSolid(c.nextLeft, c.top) || IsSolid(c.nextRight, c.top)) return true;
    return probes == Probes::Full && (IsSolid(c.nextLeft, c.bottom) || IsSolid(c.nextRight, c.bottom));
}

bool HitsCeiling(const EnemyCells& c, Probes probes) {
    if (IsSolid(c.left, c.nextTop)) return true;
    return probes == Probes::Full && IsSolid(c.right, c.nextTop);
}

void MoveAndCollide(ENEMYRECORD& enemy, Probes probes) {
    enemy.x += enemy.speedX;
    enemy.y += enemy.speedY;
    if (AreCornersClear(CellsOf(enemy))) return;
    BackOff(enemy);
    const EnemyCells cells = CellsOf(enemy);
    if (HitsWall(cells, probes)) {
        enemy.speedX = -enemy.speedX;
        enemy.accelerationX = -enemy.accelerationX;
    }
    if (enemy.speedY < 0 && HitsCeiling(cells, probes)) enemy.speedY = -enemy.speedY;
}

void Accelerate(ENEMYRECORD& enemy) {
    enemy.speedX += enemy.accelerationX;
    enemy.speedY += enemy.accelerationY;
    if (enemy.speedY >= kFallSpeedLimit) enemy.speedY = kCappedFallSpeed;
}

// The enemy stops falling where it is; the next move starts from there.
void ProbeFloor(ENEMYRECORD& enemy) {
    if (enemy.speedY < 0) return;
    const int row = CellOf((enemy.y + enemy.height - 1) + enemy.speedY);
    // Speed drops to 0 but y stays where it is, short of the floor by up to one move.
    if (IsSolid(CellOf(enemy.x), row) || IsSolid(CellOf(enemy.x + enemy.width - 1), row)) enemy.speedY = 0.0;
}

void BeginStep(ENEMYRECORD& enemy) {
    // The step a record holds is the one already run, so the step ChoosePattern gave is passed
    // over on the first call, since framesLeft starts at 0.
    enemy.step = enemy.step->next;
    const ACTIONSTEP& step = *enemy.step;
    enemy.accelerationX = step.accelerationX;
    enemy.accelerationY = step.accelerationY + kGravity;
    if (step.speedX != kKeepSpeed) enemy.speedX = step.speedX;
    if (step.speedY != kKeepSpeed) enemy.speedY = step.speedY;
    enemy.facingRight = enemy.speedX > 0;
    MoveAndCollide(enemy, Probes::Short);
    Accelerate(enemy);
    ProbeFloor(enemy);
    // This frame is the step's first, hence the -1.
    enemy.framesLeft = step.frameCount - 1;
}

void ContinueStep(ENEMYRECORD& enemy) {
    MoveAndCollide(enemy, Probes::Full);
    Accelerate(enemy);
    enemy.facingRight = enemy.speedX > 0;
    ProbeFloor(enemy);
    enemy.framesLeft -= 1;
}

bool IsAwake(const ENEMYRECORD& enemy) {
    // Only enemies far to the right sleep: one at x 900 with the player at 300 is 600 away and
    // waits, while any enemy left of the player is awake.
    return !enemy.dead && enemy.step != nullptr && enemy.x - PlayerX < kEnemyWakeDistance;
}

}  // namespace

void MoveEnemies() {
    for (ENEMYRECORD& enemy : EnemyTable) {
        if (!IsAwake(enemy)) continue;
        if (enemy.framesLeft <= 0) {
            BeginStep(enemy);
        } else {
            ContinueStep(enemy);
        }
    }
}

}  // namespace tambrix
