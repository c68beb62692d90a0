// The camera: the map and the background scroll for the player's position, in the three cases, at their
// edges, and on a map exactly one screen wide.
#include "game/player.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

using CameraTest = GameTest;

TEST_F(CameraTest, ScrollsFollowThePlayerBetweenTheMapEnds) {
    struct Case {
        int columns;
        int backgroundWidth;
        double x;
        int mapScroll;
        int backgroundScroll;
    };
    // 64 columns: W = 1280, the view moves for 310 <= x <= 950; a 960-wide background moves at half the
    // map's rate (its free play 320 over the map's 640).
    const Case cases[] = {
        {64, 960, 0.0, 0, 0},          {64, 960, 309.9, 0, 0},       {64, 960, 310.0, 0, 5},
        {64, 960, 500.0, -190, -90},   {64, 960, 950.0, -640, -315}, {64, 960, 950.5, -640, -320},
        {64, 960, 1270.0, -640, -320}, {20, 960, 309.0, 0, 0},       {20, 960, 311.0, 240, -320},
        {32, 960, 310.0, 0, 0},        {32, 960, 310.5, 0, -320},    {32, 640, 310.0, 0, 0},
    };
    for (const Case& c : cases) {
        SetMap(std::vector<std::string>(24, std::string(c.columns, '0')));
        BackgroundWidth = c.backgroundWidth;
        PlayerX = c.x;
        PlayerY = 340.0;
        UpdateCameraAndDrawPlayer();
        EXPECT_EQ(MapScrollX, c.mapScroll) << c.columns << " columns, x " << c.x;
        EXPECT_EQ(BackgroundScrollX, c.backgroundScroll) << c.columns << " columns, x " << c.x;
    }
}

}  // namespace
}  // namespace tambrix::test
