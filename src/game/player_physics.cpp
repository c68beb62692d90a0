/*
 * Moves the player box by one frame. It sets the horizontal speed from the arrows or from
 * friction, then adds gravity. Wall, ceiling and floor are tested against the position before the
 * move, and a jump is allowed only when the floor test found ground. Then the box moves and is
 * clamped to the map's horizontal span. A collision snaps the box to a cell edge and zeroes the
 * speed on that axis.
 */
#include "game_state.h"
#include "keys.h"
#include "physics_constants.h"
#include "player.h"
#include "tile_map.h"

namespace tambrix {

namespace {

// Written as the sums that give the walking speed's exact double.
constexpr double kWalkSpeedLeft = 1.2 - 6.0;
constexpr double kWalkSpeedRight = 6.0 - 1.2;
constexpr double kFriction = 1.2;
// The box may stand half beyond the map's right edge.
constexpr int kRightOverhang = 10;

void ApplyKeysOrFriction() {
    const bool left = IsKeyHeld(DIK_LEFT);
    const bool right = IsKeyHeld(DIK_RIGHT);
    if (left && !right) {
        PlayerSpeedX = kWalkSpeedLeft;
    } else if (right && !left) {
        PlayerSpeedX = kWalkSpeedRight;
    } else if (PlayerSpeedX >= kFriction) {
        PlayerSpeedX -= kFriction;
    } else if (PlayerSpeedX <= -kFriction) {
        PlayerSpeedX += kFriction;
    } else {
        PlayerSpeedX = 0.0;
    }
}

void ApplyGravity() {
    PlayerSpeedY += kGravity;
    if (PlayerSpeedY >= kFallSpeedLimit) PlayerSpeedY = kCappedFallSpeed;
}

bool IsSolidUnderOrOver(int row) {
    return !IsTilePassable(CellOf(PlayerX), row) || !IsTilePassable(CellOf(PlayerX + kPlayerWidth - 1), row);
}

void ClampToMap() {
    if (PlayerX < 0) {
        PlayerX = 0;
        PlayerSpeedX = 0.0;
    }
    const double rightLimit = kCellSize * MapWidth - kRightOverhang;
    if (PlayerX > rightLimit) {
        PlayerX = rightLimit;
        PlayerSpeedX = 0.0;
    }
}

}  // namespace

void ResolveWallCollision() {
    if (PlayerSpeedX == 0.0) return;
    const bool movingRight = PlayerSpeedX > 0;
    // Probes the column just beyond the leading edge, at the row of the box's top and at the row
    // below it.
    const int column = CellOf(movingRight ? PlayerX + kPlayerWidth : PlayerX - 1);
    const int row = CellOf(PlayerY);
    if (IsTilePassable(column, row) && IsTilePassable(column, row + 1)) return;
    // Snaps the box flush against the wall. Moving right into column 5 puts x at 100 - 20 = 80;
    // moving left into column 5 puts x at 120.
    PlayerX = movingRight ? kCellSize * column - kPlayerWidth : kCellSize * column + kCellSize;
    PlayerSpeedX = 0.0;
}

void ResolveCeilingCollision() {
    if (PlayerSpeedY >= 0) return;
    const int row = CellOf(PlayerY - 1);
    if (!IsSolidUnderOrOver(row)) return;
    PlayerSpeedY = 0.0;
    PlayerY = kCellSize * row + kCellSize;
}

void ResolveFloorCollision() {
    if (PlayerSpeedY < 0) return;
    const int row = CellOf(PlayerY + kPlayerHeight);
    if (!IsSolidUnderOrOver(row)) {
        PlayerAirborne = true;
        return;
    }
    PlayerSpeedY = 0.0;
    PlayerY = kCellSize * row - kPlayerHeight;
    PlayerAirborne = false;
}

void UpdatePlayerPhysics() {
    ApplyKeysOrFriction();
    ApplyGravity();
    ResolveWallCollision();
    ResolveCeilingCollision();
    ResolveFloorCollision();
    if (IsKeyPressed(DIK_RETURN) && !PlayerAirborne) {
        PlayerSpeedY = kJumpSpeed;
        PlayerAirborne = true;
    }
    PlayerX += PlayerSpeedX;
    PlayerY += PlayerSpeedY;
    ClampToMap();
}

}  // namespace tambrix
