#include <vorna.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "enemies.h"
#include "game_state.h"
#include "tile_map.h"

namespace tambrix {

namespace {

constexpr int kWideType = 0;
constexpr const char* kWideFacingRightImage = "resource/image/mon_055.png";
constexpr const char* kWideFacingLeftImage = "resource/image/mon_055r.png";
constexpr const char* kSheetPathFormat = "resource/image/enemy%d.png";
constexpr int kPathBytes = 64;
constexpr int kSheetColumns = 3;
constexpr int kSheetRows = 4;
constexpr int kSheetCellSize = 32;
// The sheet's row 1 walks left and row 2 walks right; the wide enemy fills both halves from its images.
constexpr int kLeftFramesStart = 3;
constexpr int kRightFramesStart = 6;
constexpr int kHalfOfFrames = kEnemyFramesPerType / 2;
constexpr int kWalkFrames = 3;
constexpr int kFramesPerWalkFrame = 10;

// An enemy file may place an enemy anywhere in the int range; scrolled past either end it lies far off
// the screen, so the end itself is as good a place to draw it.
int ScreenX(const ENEMYRECORD& enemy) {
    const std::int64_t x = std::int64_t{MapScrollX} + TruncateToInt(enemy.x);
    return static_cast<int>(std::clamp<std::int64_t>(x, INT_MIN, INT_MAX));
}

}  // namespace

void LoadEnemyImages() {
    const int right = LoadGraphFile(kWideFacingRightImage, 0);
    const int left = LoadGraphFile(kWideFacingLeftImage, 0);
    for (int frame = 0; frame < kEnemyFramesPerType; ++frame) {
        EnemyFrameTable[kWideType][frame] = frame < kHalfOfFrames ? left : right;
    }
    for (int type = 1; type < kEnemyTypeCount; ++type) {
        char path[kPathBytes] = {};
        std::snprintf(path, sizeof(path), kSheetPathFormat, type);
        LoadGraphFileDivided(path, kEnemyFramesPerType, kSheetColumns, kSheetRows, kSheetCellSize,
                             kSheetCellSize, EnemyFrameTable[type], 0);
    }
}

void DrawEnemies() {
    const int walkFrame = (FrameCount / kFramesPerWalkFrame) % kWalkFrames;
    for (const ENEMYRECORD& enemy : EnemyTable) {
        if (enemy.dead) continue;
        const int frame = (enemy.facingRight ? kRightFramesStart : kLeftFramesStart) + walkFrame;
        DrawGraphAt(ScreenX(enemy), TruncateToInt(enemy.y), enemy.frames[frame], 1);
    }
}

}  // namespace tambrix
