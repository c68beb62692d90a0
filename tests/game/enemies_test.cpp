// Enemies frame by frame: the four movement patterns' trajectories, the wake distance, turning at walls,
// the bounded back-off out of solid cells, and the exact stomp and contact boundaries.
#include <algorithm>
#include <climits>
#include <cmath>

#include "game/enemies.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

class EnemiesTest : public GameTest {
  protected:
    // One 32 x 32 enemy entering the pattern, far left of the player so that it is awake.
    ENEMYRECORD& PlaceEnemy(int pattern, double x, double y) {
        ENEMYRECORD enemy{};
        enemy.x = x;
        enemy.y = y;
        enemy.width = enemy.height = 32;
        enemy.step = PatternTable[pattern];
        EnemyTable.assign(1, enemy);
        EnemyCount = 1;
        PlayerX = x + 100.0;
        return EnemyTable[0];
    }
};

// An enemy bottom at y 379 stands on the floor of FloorMap, whose top is 380.
constexpr double kOnFloorY = 380.0 - 32.0;

TEST_F(EnemiesTest, CrawlWalksLeftOnePixelAFrameAndTurnsAtEveryWall) {
    auto rows = FloorMap(40);
    for (int row = 15; row <= 18; ++row) rows[row][5] = rows[row][30] = '1';
    SetMap(rows);
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_CRAWL, 300.0, kOnFloorY);
    for (int frame = 1; frame <= 100; ++frame) {
        MoveEnemies();
        ASSERT_EQ(enemy.x, 300.0 - frame) << frame;
    }
    EXPECT_FALSE(enemy.facingRight);
    double leftmost = enemy.x;
    double rightmost = enemy.x;
    for (int frame = 0; frame < 900; ++frame) {
        PlayerX = enemy.x + 100.0;
        MoveEnemies();
        leftmost = std::min(leftmost, enemy.x);
        rightmost = std::max(rightmost, enemy.x);
        ASSERT_LT(std::abs(enemy.y - kOnFloorY), 1.0) << "it walks on the floor";
    }
    // Between the walls' inner faces: x 120 and 600, the box's last pixel column x + 31.
    EXPECT_GE(leftmost, 119.0);
    EXPECT_LE(leftmost, 121.0);
    EXPECT_GE(rightmost + 31.0, 598.0);
    EXPECT_LT(rightmost + 31.0, 600.0);
}

TEST_F(EnemiesTest, HoverRisesThenBobsWithoutDrifting) {
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_HOVER, 300.0, 300.0);
    for (int frame = 1; frame <= 30; ++frame) {
        MoveEnemies();
        ASSERT_EQ(enemy.y, 300.0 - 2.0 * frame) << frame;
    }
    const double risen = enemy.y;
    // Speed y swings from -2 to +2 over 100 frames, holds 60, swings back over 100 and holds 60.
    const struct {
        int frames;
        double speedY;
    } swings[] = {{100, 2.0}, {60, 2.0}, {100, -2.0}, {60, -2.0}};
    for (const auto& swing : swings) {
        for (int i = 0; i < swing.frames; ++i) MoveEnemies();
        EXPECT_NEAR(enemy.speedY, swing.speedY, 1e-9);
    }
    EXPECT_EQ(enemy.x, 300.0);
    EXPECT_NEAR(enemy.y, risen, 1e-6) << "one bob returns near where it began";
}

TEST_F(EnemiesTest, HoverThatRisesIntoACeilingIsSentDown) {
    std::vector<std::string> rows(24, std::string(40, '0'));
    rows[12][15] = rows[12][16] = '1';  // y 240..259 above the enemy's x 300..331
    SetMap(rows);
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_HOVER, 300.0, 280.0);
    for (int frame = 0; frame < 15; ++frame) MoveEnemies();
    EXPECT_EQ(enemy.speedY, 2.0);
    EXPECT_GE(enemy.y, 260.0);
}

TEST_F(EnemiesTest, SwayMovesLeftThenSwingsSidewaysWithoutGravity) {
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_SWAY, 300.0, 200.0);
    for (int frame = 1; frame <= 30; ++frame) {
        MoveEnemies();
        ASSERT_EQ(enemy.x, 300.0 - 2.0 * frame) << frame;
    }
    for (int i = 0; i < 100; ++i) MoveEnemies();
    EXPECT_NEAR(enemy.speedX, 2.0, 1e-9);
    EXPECT_TRUE(enemy.facingRight);
    for (int i = 0; i < 160; ++i) MoveEnemies();
    EXPECT_NEAR(enemy.speedX, -2.0, 1e-9);
    EXPECT_EQ(enemy.y, 200.0);
}

TEST_F(EnemiesTest, HopStandsJumpsRunsAndStartsOver) {
    SetMap(FloorMap(400));
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_HOP, 6000.0, kOnFloorY);
    for (int frame = 0; frame < 30; ++frame) MoveEnemies();
    EXPECT_EQ(enemy.x, 6000.0);
    EXPECT_LT(std::abs(enemy.y - kOnFloorY), 1.0);
    double highest = enemy.y;
    for (int frame = 0; frame < 10; ++frame) {
        MoveEnemies();
        highest = std::min(highest, enemy.y);
    }
    EXPECT_EQ(enemy.x, 6000.0);
    EXPECT_LT(highest, kOnFloorY - 40.0);
    for (int frame = 1; frame <= 180; ++frame) {
        MoveEnemies();
        ASSERT_EQ(enemy.x, 6000.0 - 4.0 * frame) << frame;
    }
    EXPECT_LT(std::abs(enemy.y - kOnFloorY), 1.0) << "back on the floor";
    const double stoppedAt = enemy.x;
    for (int frame = 0; frame < 30; ++frame) MoveEnemies();
    EXPECT_EQ(enemy.x, stoppedAt);
}

TEST_F(EnemiesTest, EnemiesFarRightOfThePlayerWaitUntilItComesNear) {
    const struct {
        double distance;
        bool moves;
    } cases[] = {{500.0, false}, {499.9, true}, {-3000.0, true}};
    for (const auto& c : cases) {
        ENEMYRECORD& enemy = PlaceEnemy(PATTERN_SWAY, 1000.0, 200.0);
        PlayerX = 1000.0 - c.distance;
        MoveEnemies();
        EXPECT_EQ(enemy.x != 1000.0, c.moves) << c.distance;
    }
}

// An enemy file may put an enemy at either end of the int range; drawing it with the map scrolled either
// way must not overflow (the sanitizer build aborts on a signed wrap).
TEST_F(EnemiesTest, EnemyAtTheEndsOfTheIntRangeIsDrawnWithoutOverflow) {
    for (double x : {-2147483648.0, 2147483647.0, 1e300}) {
        for (int scroll : {-100, 100, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(::testing::Message() << x << " scrolled " << scroll);
            PlaceEnemy(PATTERN_CRAWL, x, kOnFloorY);
            MapScrollX = scroll;
            DrawEnemies();
        }
    }
}

TEST_F(EnemiesTest, EnemyInsideSolidCellsNeverHangsTheGame) {
    std::vector<std::string> rows(24, std::string(40, '1'));
    SetMap(rows);
    struct Case {
        int pattern;
        double speedX;
        double speedY;
    };
    for (const Case& c : {Case{PATTERN_CRAWL, 0.0, 0.0}, Case{PATTERN_HOP, -4.0, 19.0}}) {
        ENEMYRECORD& enemy = PlaceEnemy(c.pattern, 300.0, 200.0);
        enemy.speedX = c.speedX;
        enemy.speedY = c.speedY;
        for (int frame = 0; frame < 400; ++frame) MoveEnemies();
        EXPECT_TRUE(std::isfinite(enemy.x) && std::isfinite(enemy.y));
    }
}

TEST_F(EnemiesTest, NewStepProbesOnlyTheTopRowForWalls) {
    // A wall one cell high at the enemy's bottom row: the entry frame backs off without turning, the next
    // frame's full probes see the wall and turn.
    auto rows = FloorMap(40);
    rows[18][14] = '1';  // x 280..299, y 360..379
    SetMap(rows);
    ENEMYRECORD& enemy = PlaceEnemy(PATTERN_CRAWL, 300.5, kOnFloorY);
    // The crawl's first two frames each begin a step (its first lasts one frame).
    MoveEnemies();
    MoveEnemies();
    EXPECT_EQ(enemy.speedX, -1.0);
    EXPECT_GE(enemy.x, 300.0) << "backed off the wall";
    MoveEnemies();
    EXPECT_EQ(enemy.speedX, 1.0);
}

struct BoundaryCase {
    double playerX;
    double playerY;
    bool expected;
};

// A 32 x 32 enemy at (100, 100).
ENEMYRECORD BoxAt100() {
    ENEMYRECORD enemy{};
    enemy.x = enemy.y = 100.0;
    enemy.width = enemy.height = 32;
    return enemy;
}

TEST_F(EnemiesTest, StompNeedsTheTopStrictlyInsideTheFeetWindow) {
    // Player x 90 overlaps by its right edge; the window is 4 above to 16 below the feet (y + 40).
    const BoundaryCase cases[] = {
        {90.0, 64.0, false}, {90.0, 63.5, true}, {90.0, 44.5, true},   {90.0, 44.0, false},
        {80.0, 54.0, false}, {80.5, 54.0, true}, {132.0, 54.0, false}, {131.5, 54.0, true},
    };
    for (const BoundaryCase& c : cases) {
        EnemyTable.assign(1, BoxAt100());
        PlayerX = c.playerX;
        PlayerY = c.playerY;
        PlayerSpeedY = 3.0;
        PlayerAirborne = true;
        CheckEnemyStomp();
        EXPECT_EQ(EnemyTable[0].dead, c.expected) << c.playerX << ", " << c.playerY;
        EXPECT_EQ(PlayerSpeedY, c.expected ? -13.835 : 3.0);
        EXPECT_TRUE(PlayerAirborne);
    }
}

TEST_F(EnemiesTest, ContactNeedsAPlayerEdgeStrictlyInsideTheNarrowedBox) {
    // The test box: x 108..124, y 115..147.
    const BoundaryCase cases[] = {
        {103.9, 100.0, true},  {104.0, 100.0, false}, {104.5, 100.0, false}, {123.9, 100.0, true},
        {124.0, 100.0, false}, {88.1, 100.0, true},   {88.0, 100.0, false},  {100.0, 75.0, false},
        {100.0, 75.1, true},   {100.0, 146.9, true},  {100.0, 147.0, false}, {100.0, 110.0, false},
    };
    for (const BoundaryCase& c : cases) {
        EnemyTable.assign(1, BoxAt100());
        PlayerX = c.playerX;
        PlayerY = c.playerY;
        EXPECT_EQ(TestEnemyContact(), c.expected) << c.playerX << ", " << c.playerY;
        EnemyTable[0].dead = true;
        EXPECT_FALSE(TestEnemyContact()) << "a dead enemy touches nobody";
    }
}

TEST_F(EnemiesTest, AnEnemyInTheStompWindowNeverTouches) {
    for (double top = 36.25; top < 56.0; top += 0.25) {
        for (double x = 60.0; x < 140.0; x += 0.5) {
            EnemyTable.assign(1, BoxAt100());
            PlayerX = x;
            PlayerY = 100.0 - top;
            ASSERT_FALSE(TestEnemyContact()) << x << ", " << top;
        }
    }
}

TEST_F(EnemiesTest, StompKillsEveryEnemyUnderTheFeetInOneFrame) {
    EnemyTable.assign(2, BoxAt100());
    EnemyTable[1].x = 110.0;
    PlayerX = 105.0;
    PlayerY = 50.0;
    CheckEnemyStomp();
    EXPECT_TRUE(EnemyTable[0].dead && EnemyTable[1].dead);
}

}  // namespace
}  // namespace tambrix::test
