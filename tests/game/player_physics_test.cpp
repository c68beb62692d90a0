// The player's step, frame by frame with scripted keys: walking and friction, gravity and the jump, the
// snaps out of walls, ceilings and floors, the map's horizontal limits and the walking frames.
#include <algorithm>

#include "game/player.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

using PlayerPhysicsTest = GameTest;

void Step(KeySet down = {}) {
    HoldKeys(down);
    UpdatePlayerPhysics();
}

TEST_F(PlayerPhysicsTest, ReleasedArrowSlowsToAStopInFourFrames) {
    struct Case {
        int arrow;
        double expected[5];
    };
    const Case cases[] = {
        {DIK_RIGHT, {4.8, 3.5999999999999996, 2.3999999999999995, 1.1999999999999995, 0.0}},
        {DIK_LEFT, {-4.8, -3.5999999999999996, -2.3999999999999995, -1.1999999999999995, 0.0}},
    };
    for (const Case& c : cases) {
        StandOnFloor(64);
        PlayerX = 300.0;
        Step({c.arrow});
        EXPECT_EQ(PlayerSpeedX, c.expected[0]);
        for (int frame = 1; frame < 5; ++frame) {
            Step();
            EXPECT_EQ(PlayerSpeedX, c.expected[frame]) << "arrow " << c.arrow << " frame " << frame;
        }
    }
}

TEST_F(PlayerPhysicsTest, BothArrowsHeldAreFrictionAndKeepTheWalkingFrame) {
    StandOnFloor(64);
    PlayerX = 300.0;
    for (int i = 0; i < 12; ++i) {
        HoldKeys({DIK_RIGHT});
        UpdatePlayerPhysics();
        UpdatePlayerAnimation();
    }
    ASSERT_EQ(PlayerFrame, 2);
    HoldKeys({DIK_LEFT, DIK_RIGHT});
    UpdatePlayerPhysics();
    UpdatePlayerAnimation();
    EXPECT_EQ(PlayerSpeedX, 3.5999999999999996);
    EXPECT_EQ(PlayerFrame, 2);
}

TEST_F(PlayerPhysicsTest, StandingOnAFloorIsStable) {
    StandOnFloor(64);
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(PlayerY, 340.0);
    EXPECT_EQ(PlayerSpeedY, 0.0);
    EXPECT_FALSE(PlayerAirborne);
}

TEST_F(PlayerPhysicsTest, JumpRisesToItsApexAndLandsWhereItStarted) {
    StandOnFloor(64);
    Step({DIK_RETURN});
    EXPECT_EQ(PlayerSpeedY, -13.835);
    EXPECT_TRUE(PlayerAirborne);
    double apex = PlayerY;
    int apexFrame = 1;
    for (int frame = 2; frame <= 60; ++frame) {
        // Enter stays held: a held key is no new press, so landing never jumps again.
        Step({DIK_RETURN});
        if (PlayerY < apex) {
            apex = PlayerY;
            apexFrame = frame;
        }
    }
    // Seventeen rising frames: 17 x 13.835 - 0.845 x (0 + 1 + ... + 16).
    EXPECT_NEAR(apex, 340.0 - 120.275, 1e-9);
    EXPECT_EQ(apexFrame, 17);
    EXPECT_EQ(PlayerY, 340.0);
    EXPECT_FALSE(PlayerAirborne);
}

TEST_F(PlayerPhysicsTest, EnterInTheAirDoesNothing) {
    StandOnFloor(64);
    PlayerY = 200.0;
    PlayerAirborne = true;
    Step({DIK_RETURN});
    EXPECT_EQ(PlayerSpeedY, 0.845);
}

TEST_F(PlayerPhysicsTest, CollisionsSnapThePlayerOutOfSolidCells) {
    struct Case {
        const char* name;
        double x, y, speedY;
        int arrow;
        double expectedX, expectedY;
    };
    // Walls: column 3 (x 60..79) and column 10 (x 200..219) in rows 16..18; a ceiling cell in row 10 above
    // column 15; the floor in row 19.
    const Case cases[] = {
        {"wall on the right", 180.5, 340.0, 0.0, DIK_RIGHT, 180.0, 340.0},
        {"wall on the left", 80.5, 340.0, 0.0, DIK_LEFT, 80.0, 340.0},
        {"ceiling", 300.0, 220.5, -5.0, 0, 300.0, 220.0},
        {"floor", 300.0, 345.0, 19.0, 0, 300.0, 340.0},
    };
    for (const Case& c : cases) {
        auto rows = FloorMap(40);
        for (int row = 16; row <= 18; ++row) rows[row][3] = rows[row][10] = '2';
        rows[10][15] = '4';
        SetMap(rows);
        PlayerX = c.x;
        PlayerY = c.y;
        PlayerSpeedX = 0.0;
        PlayerSpeedY = c.speedY;
        PlayerAirborne = true;
        if (c.arrow != 0) {
            Step({c.arrow});
        } else {
            Step();
        }
        EXPECT_EQ(PlayerX, c.expectedX) << c.name;
        EXPECT_EQ(PlayerY, c.expectedY) << c.name;
    }
}

TEST_F(PlayerPhysicsTest, JumpUnderALowCeilingStopsRightBelowIt) {
    auto rows = FloorMap(40);
    rows[15][3] = rows[15][4] = '1';  // two rows above the head (rows 17 and 18 hold the player)
    SetMap(rows);
    PlayerX = 70.0;
    PlayerY = 340.0;
    Step({DIK_RETURN});
    bool stoppedUnderTheCell = false;
    for (int i = 0; i < 40; ++i) {
        Step();
        stoppedUnderTheCell |= PlayerY == 320.0 && PlayerSpeedY == 0.0;
    }
    EXPECT_TRUE(stoppedUnderTheCell);
    EXPECT_EQ(PlayerY, 340.0);
}

TEST_F(PlayerPhysicsTest, FallAtTheSpeedLimitNeverPassesAFloor) {
    // Only a floor 20 pixels thick, with nothing below it; every start lands at every sub-cell phase.
    for (int start = 0; start < 40; ++start) {
        std::vector<std::string> rows(24, std::string(40, '0'));
        rows[19] = std::string(40, '1');
        SetMap(rows);
        PlayerX = 300.0;
        PlayerY = 100.0 + start * 0.5;
        PlayerSpeedY = 19.0;
        PlayerAirborne = true;
        double lowest = PlayerY;
        for (int frame = 0; frame < 40; ++frame) {
            Step();
            lowest = std::max(lowest, PlayerY);
        }
        EXPECT_LT(lowest + 40, 400.0) << "start " << start;
        EXPECT_EQ(PlayerY, 340.0) << "start " << start;
    }
}

TEST_F(PlayerPhysicsTest, FallSpeedIsCappedAt19) {
    SetMap({"0"});
    PlayerY = 0.0;
    PlayerSpeedY = 19.5;
    Step();
    EXPECT_EQ(PlayerSpeedY, 19.0);
}

TEST_F(PlayerPhysicsTest, MapEdgesClampThePlayer) {
    struct Case {
        double x;
        int arrow;
        double expectedX;
    };
    // A 40-column map: the box may stand at x 0 and up to 20 x 40 - 10 = 790, half beyond the edge.
    const Case cases[] = {
        {2.0, DIK_LEFT, 0.0}, {0.0, DIK_LEFT, 0.0}, {788.0, DIK_RIGHT, 790.0}, {790.0, DIK_RIGHT, 790.0}};
    for (const Case& c : cases) {
        StandOnFloor(40);
        PlayerX = c.x;
        Step({c.arrow});
        EXPECT_EQ(PlayerX, c.expectedX) << c.x;
        EXPECT_EQ(PlayerSpeedX, 0.0) << c.x;
    }
}

TEST_F(PlayerPhysicsTest, WalkingFramesFollowTheArrows) {
    struct Phase {
        int arrow;
        int frames;
        int expectedFrame;
        int expectedCounter;
    };
    // Right frames 1, 2 alternate every ten frames, left frames 3, 4; a release keeps the last frame.
    const Phase phases[] = {
        {0, 5, 0, 0},           {DIK_RIGHT, 9, 1, 9}, {DIK_RIGHT, 1, 2, 10},
        {DIK_RIGHT, 10, 1, 20}, {0, 3, 1, 0},         {DIK_LEFT, 1, 3, -1},
        {DIK_LEFT, 9, 4, -10},  {DIK_RIGHT, 1, 1, 1}, {DIK_LEFT, 1, 3, -1},
    };
    for (const Phase& p : phases) {
        for (int i = 0; i < p.frames; ++i) {
            if (p.arrow != 0) {
                HoldKeys({p.arrow});
            } else {
                HoldKeys({});
            }
            UpdatePlayerAnimation();
        }
        EXPECT_EQ(PlayerFrame, p.expectedFrame) << "arrow " << p.arrow << " x" << p.frames;
        EXPECT_EQ(WalkCounter, p.expectedCounter) << "arrow " << p.arrow << " x" << p.frames;
    }
}

}  // namespace
}  // namespace tambrix::test
