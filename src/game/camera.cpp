#include <vorna.h>

#include "game_state.h"
#include "physics_constants.h"
#include "player.h"
#include "tile_map.h"

namespace tambrix {

namespace {

// The screen x at which the player stands while the view can move.
constexpr int kHoldScreenX = 310;
constexpr int kScreenCentre = kScreenWidth / 2;

void ScrollFollowingPlayer(int mapPixelWidth) {
    MapScrollX = -TruncateToInt((PlayerX + kPlayerWidth / 2) - kScreenCentre);
    // A map exactly one screen wide reaches this case only at x 310, where the background's share of the
    // scroll would divide by zero: the background then stays where the left case puts it.
    const int freeMapPlay = mapPixelWidth - kScreenWidth;
    BackgroundScrollX =
        freeMapPlay == 0
            ? 0
            : TruncateToInt((PlayerX - kScreenCentre) / freeMapPlay * (kScreenWidth - BackgroundWidth));
}

}  // namespace

void UpdateCameraAndDrawPlayer() {
    const int mapPixelWidth = kCellSize * MapWidth;
    int screenX = kHoldScreenX;
    if (PlayerX < kHoldScreenX) {
        MapScrollX = 0;
        BackgroundScrollX = 0;
        screenX = TruncateToInt(PlayerX);
    } else if (PlayerX > mapPixelWidth - (kScreenWidth - kHoldScreenX)) {
        MapScrollX = kScreenWidth - mapPixelWidth;
        BackgroundScrollX = kScreenWidth - BackgroundWidth;
        screenX = TruncateToInt(PlayerX - (mapPixelWidth - kScreenWidth));
    } else {
        ScrollFollowingPlayer(mapPixelWidth);
    }
    DrawGraphAt(screenX, TruncateToInt(PlayerY), PlayerFrames[PlayerFrame], 1);
}

}  // namespace tambrix
