/*
 * Decides the player's two meetings with live enemies from the shared player and enemy globals. A
 * stomp needs the enemy's top just below the player's feet and a player side inside the enemy's
 * span; a contact tests against a box inset and dropped from the enemy's. Both skip dead enemies.
 */
#include "enemies.h"
#include "game_state.h"
#include "physics_constants.h"

namespace tambrix {

namespace {

// The enemy's top must lie strictly between these distances below the player's top to be landed on.
constexpr double kStompTopFrom = kPlayerHeight - 4;
constexpr double kStompTopTo = kPlayerHeight + 16;
// The contact box is the enemy's narrowed on each side and moved down.
constexpr double kContactInset = 8;
constexpr double kContactDrop = 15;

// Both ends are open, so a player edge exactly on an enemy edge counts as outside.
bool IsStrictlyBetween(double low, double value, double high) {
    return low < value && value < high;
}

bool IsUnderFeet(const ENEMYRECORD& enemy) {
    const double right = enemy.x + enemy.width;
    const bool overlapsX = IsStrictlyBetween(enemy.x, PlayerX, right) ||
                           IsStrictlyBetween(enemy.x, PlayerX + kPlayerWidth, right);
    return overlapsX && IsStrictlyBetween(PlayerY + kStompTopFrom, enemy.y, PlayerY + kStompTopTo);
}

// Example: an enemy at x 100, width 32, gives a contact span from 108 to 124.
bool Touches(const ENEMYRECORD& enemy) {
    const double left = enemy.x + kContactInset;
    const double right = enemy.x + enemy.width - kContactInset;
    const double top = enemy.y + kContactDrop;
    const double bottom = enemy.y + kContactDrop + enemy.height;
    const bool edgeInsideX =
        IsStrictlyBetween(left, PlayerX, right) || IsStrictlyBetween(left, PlayerX + kPlayerWidth, right);
    const bool edgeInsideY =
        IsStrictlyBetween(top, PlayerY, bottom) || IsStrictlyBetween(top, PlayerY + kPlayerHeight, bottom);
    return edgeInsideX && edgeInsideY;
}

}  // namespace

void CheckEnemyStomp() {
    for (ENEMYRECORD& enemy : EnemyTable) {
        if (enemy.dead || !IsUnderFeet(enemy)) continue;
        // Every enemy under the feet dies in this one call; each sets the same upward speed, so
        // two at once bounce no higher than one.
        enemy.dead = true;
        PlayerSpeedY = kJumpSpeed;
    }
}

bool TestEnemyContact() {
    for (const ENEMYRECORD& enemy : EnemyTable) {
        if (!enemy.dead && Touches(enemy)) return true;
    }
    return false;
}

}  // namespace tambrix
