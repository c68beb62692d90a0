// The play rules: jewels and score, the timer and its time-out, lives and misses, the goal's integer
// boundaries and what reaching it does, and the result screen's grade bands.
#include "game/play_rules.h"
#include "game/screens.h"
#include "game/stage_files.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

using PlayRulesTest = GameTest;

// In play on a floor, with the timer of a freshly read stage 1 and a goal far away.
void StartPlaying() {
    // The 64-column map puts x 5000 well past its right edge, so no frame in these tests reaches
    // the goal by accident.
    StandOnFloor(64);
    CurrentState = GAMESTATE_PLAY;
    CurrentStage = 1;
    LifeCount = kStartLives;
    StageTimer = 18000;
    GoalRect = {5000, 0, 5100, 480};
}

// The expected score counts the jewels taken, 5000 each. A y of 200 touches rows 10 and 11, while
// x 80 and y 180 reach both jewels. x 40 and y 220 miss them entirely.
TEST_F(PlayRulesTest, JewelsInTheFourCellsAroundTheCornerAreTaken) {
    struct Case {
        double x, y;
        int expectedScore;
    };
    // Jewels at columns 4 and 5 of row 10; a player at x = 20c touches column c + 1.
    const Case cases[] = {
        {80.0, 200.0, 10000},  // columns 4 and 5, both in one frame
        {100.0, 200.0, 5000},  // column 5 and the empty column 6
        {60.0, 200.0, 5000},   // column 3 and column 4
        {40.0, 200.0, 0},      // columns 2 and 3
        {80.0, 180.0, 10000},  // rows 9 and 10
        {80.0, 220.0, 0},      // rows 11 and 12
    };
    for (const Case& c : cases) {
        auto rows = FloorMap(40);
        rows[10][4] = rows[10][5] = '9';
        SetMap(rows);
        StageScore = 0;
        PlayerX = c.x;
        PlayerY = c.y;
        CollectJewels();
        EXPECT_EQ(StageScore, c.expectedScore) << c.x << ", " << c.y;
        // Jewels the rows started with, minus those the score says were taken. For example, at x
        // 60 the score is 5000, so 2 − 1 leaves 1 jewel.
        const int left = (rows[10][4] == '9') + (rows[10][5] == '9') - c.expectedScore / kJewelScore;
        EXPECT_EQ((TileMap[10][4] == 9) + (TileMap[10][5] == 9), left) << "taken jewels become empty";
    }
}

// y −20 touches row −1, which lies outside the map, and row 0. x 20 touches column 1 and column 2,
// which lies past the map. Only cell [0][1] is read, so one jewel is taken and [0][0] keeps its 9.
TEST_F(PlayRulesTest, JewelsOutsideTheMapAreNotLookedFor) {
    SetMap({"99"});
    PlayerX = 20.0;
    PlayerY = -20.0;
    CollectJewels();
    EXPECT_EQ(StageScore, 5000);
    EXPECT_EQ(TileMap[0][0], 9);
}

// Each play frame takes 2 off StageTimer and adds 2 to ElapsedCount. The first frame gives 17998,
// shown as 179. After 8999 frames the timer is at 2, and the 9000th frame reaches 0 and times out.
TEST_F(PlayRulesTest, TimerShowsTheLimitAndRunsOutOnTheLastFrameOfTheStage) {
    StartPlaying();
    StageScore = 5000;
    Frame();
    EXPECT_EQ(ShownTime, 179);
    EXPECT_EQ(ElapsedCount, 2);
    Frames(8998);
    EXPECT_EQ(CurrentState, GAMESTATE_PLAY);
    EXPECT_EQ(StageTimer, 2);
    Frame();
    EXPECT_EQ(CurrentState, GAMESTATE_TITLE);
    EXPECT_EQ(StageTimer, 0);
    EXPECT_EQ(MapWidth, 0) << "the time-out returns to the title, which frees the map";
    EXPECT_EQ(LifeCount, kStartLives);
    // The time-out frame's HUD still counts its time and scores what is left: nothing.
    EXPECT_EQ(ShownTime, 0);
    // 18000 elapsed counts over 100 give the clear time of 180.
    EXPECT_EQ(ElapsedCount, 18000);
    EXPECT_EQ(ClearTime, 180);
    EXPECT_EQ(FinalScore, 0) << "the score went with the map";
}

// The five lives drop to 4, 3, 2, 1 and 0, each miss going to continue. The sixth miss leaves −1
// and ends the game.
TEST_F(PlayRulesTest, EveryMissCostsALifeAndTheSixthEndsTheGame) {
    StartPlaying();
    const int expectedStates[] = {GAMESTATE_CONTINUE, GAMESTATE_CONTINUE, GAMESTATE_CONTINUE,
                                  GAMESTATE_CONTINUE, GAMESTATE_CONTINUE, GAMESTATE_GAMEOVER};
    for (int miss = 0; miss < 6; ++miss) {
        CurrentState = GAMESTATE_PLAY;
        HandlePlayerMiss();
        EXPECT_EQ(LifeCount, 4 - miss);
        EXPECT_EQ(CurrentState, expectedStates[miss]);
    }
}

// The fall below the screen at y 490 and the enemy box overlapping the player come in the same
// frame. Only one of them is counted.
TEST_F(PlayRulesTest, ContactAndFallInOneFrameCostOneLife) {
    StartPlaying();
    PlayerY = 490.0;
    ENEMYRECORD enemy{};
    enemy.x = PlayerX - 10;
    enemy.y = PlayerY - 20;
    enemy.width = enemy.height = 32;
    EnemyTable.assign(1, enemy);
    EnemyCount = 1;
    Frame();
    EXPECT_EQ(CurrentState, GAMESTATE_CONTINUE);
    EXPECT_EQ(LifeCount, kStartLives - 1);
}

// With no floor the player falls from y 340. The 200-frame cap stops the loop if the player never
// crosses y 480.
TEST_F(PlayRulesTest, FallingBelowTheScreenIsAMiss) {
    StartPlaying();
    SetMap(std::vector<std::string>(24, std::string(64, '0')));
    int frames = 0;
    while (CurrentState == GAMESTATE_PLAY && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(CurrentState, GAMESTATE_CONTINUE);
    EXPECT_GE(PlayerY, 480.0);
    EXPECT_EQ(LifeCount, kStartLives - 1);
}

TEST_F(PlayRulesTest, GoalIsHitByIntegerComparisons) {
    struct Case {
        double x, y;
        bool expected;
    };
    // Goal x 400..440, y 300..380; the player's values truncated toward zero.
    const Case cases[] = {
        {380.0, 320.0, false}, {380.9, 320.0, false}, {381.0, 320.0, true},  {439.9, 320.0, true},
        {440.0, 320.0, false}, {400.0, 260.0, false}, {400.0, 260.9, false}, {400.0, 261.0, true},
        {400.0, 379.9, true},  {400.0, 380.0, false},
    };
    GoalRect = {400, 300, 440, 380};
    for (const Case& c : cases) {
        PlayerX = c.x;
        PlayerY = c.y;
        EXPECT_EQ(IsPlayerAtGoal(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(PlayRulesTest, GoalEndsTheStage) {
    struct Case {
        int stage;
        int nextStage;
        int nextState;
    };
    // Stages 1 and 2 move on to the next stage and the result screen. Stage 3 stays 3 and goes to
    // all clear.
    const Case cases[] = {{1, 2, GAMESTATE_RESULT}, {2, 3, GAMESTATE_RESULT}, {3, 3, GAMESTATE_ALLCLEAR}};
    for (const Case& c : cases) {
        StartPlaying();
        CurrentStage = c.stage;
        StageScore = 10000;
        EnemyTable.assign(2, ENEMYRECORD{});
        EnemyCount = 2;
        // The goal is moved over the start place, so the single frame reaches it.
        GoalRect = {60, 300, 100, 400};
        Frame();
        EXPECT_EQ(CurrentState, c.nextState) << c.stage;
        EXPECT_EQ(CurrentStage, c.nextStage) << c.stage;
        // Reaching the goal adds one life, and it frees the map, the score and the enemies in the
        // same frame.
        EXPECT_EQ(LifeCount, kStartLives + 1);
        EXPECT_EQ(MapWidth, 0);
        EXPECT_EQ(StageScore, 0);
        EXPECT_EQ(EnemyCount, 0);
        EXPECT_TRUE(EnemyTable.empty());
        // The result shows the score with the time bonus of the last play frame (time shown 179).
        EXPECT_EQ(FinalScore, 10000 + 179 * 100);
    }
}

// The goal at x 2000..2100 lies past the 40-column map, so it is out of reach. The set-up frame is
// followed by 600 play frames, giving 1200 elapsed counts and a clear time of 12.
TEST_F(PlayRulesTest, ElapsedTimeStartsAgainWithEachStage) {
    const std::vector<std::string> rows = FloorMap(40);
    for (int stage = 1; stage <= 2; ++stage)
        WriteFile(MapPath(stage), MapFileText(40, 24, "2000 0 2100 480", rows));
    CurrentStage = 1;
    CurrentState = GAMESTATE_SETUP;
    Frame();
    Frames(600);
    EXPECT_EQ(ClearTime, 12);
    // The goal is moved onto the player. The next frame ends the stage at 1202 counts, still 12.
    GoalRect = {60, 300, 100, 400};
    Frame();
    ASSERT_EQ(CurrentState, GAMESTATE_RESULT);
    EXPECT_EQ(ClearTime, 12);
    Frame({DIK_RETURN});
    // Enter selects set-up, the first of these frames runs it, and then 100 play frames give 200
    // counts. A clear time of 2 shows the count restarted at 0.
    Frames(101);
    EXPECT_EQ(CurrentStage, 2);
    EXPECT_EQ(ClearTime, 2);
}

// Each grade function maps a value to a letter, or to nullptr outside its range (negative, or 180,
// 120 and 33000 and up). The time bands are 36 wide for stage 1 and 24 wide for stage 2. The score
// bands are uneven.
TEST_F(PlayRulesTest, GradesFollowTheirBands) {
    struct Case {
        const char* (*grade)(int);
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {GradeClearTimeAfterStage1, -1, nullptr}, {GradeClearTimeAfterStage1, 0, "S"},
        {GradeClearTimeAfterStage1, 35, "S"},     {GradeClearTimeAfterStage1, 36, "A"},
        {GradeClearTimeAfterStage1, 71, "A"},     {GradeClearTimeAfterStage1, 72, "B"},
        {GradeClearTimeAfterStage1, 107, "B"},    {GradeClearTimeAfterStage1, 108, "C"},
        {GradeClearTimeAfterStage1, 143, "C"},    {GradeClearTimeAfterStage1, 144, "D"},
        {GradeClearTimeAfterStage1, 179, "D"},    {GradeClearTimeAfterStage1, 180, nullptr},
        {GradeClearTimeAfterStage2, -1, nullptr}, {GradeClearTimeAfterStage2, 0, "S"},
        {GradeClearTimeAfterStage2, 23, "S"},     {GradeClearTimeAfterStage2, 24, "A"},
        {GradeClearTimeAfterStage2, 47, "A"},     {GradeClearTimeAfterStage2, 48, "B"},
        {GradeClearTimeAfterStage2, 71, "B"},     {GradeClearTimeAfterStage2, 72, "C"},
        {GradeClearTimeAfterStage2, 95, "C"},     {GradeClearTimeAfterStage2, 96, "D"},
        {GradeClearTimeAfterStage2, 119, "D"},    {GradeClearTimeAfterStage2, 120, nullptr},
        {GradeScoreAfterStage1, -1, nullptr},     {GradeScoreAfterStage1, 0, "D"},
        {GradeScoreAfterStage1, 13599, "D"},      {GradeScoreAfterStage1, 13600, "C"},
        {GradeScoreAfterStage1, 17199, "C"},      {GradeScoreAfterStage1, 17200, "B"},
        {GradeScoreAfterStage1, 25999, "B"},      {GradeScoreAfterStage1, 26000, "A"},
        {GradeScoreAfterStage1, 29499, "A"},      {GradeScoreAfterStage1, 29500, "S"},
        {GradeScoreAfterStage1, 32999, "S"},      {GradeScoreAfterStage1, 33000, nullptr},
    };
    for (const Case& c : cases) {
        const char* letter = c.grade(c.value);
        // An expected null is checked as a pointer. Every other case compares the letter's text.
        if (c.expected == nullptr) {
            EXPECT_EQ(letter, nullptr) << c.value;
        } else {
            EXPECT_STREQ(letter, c.expected) << c.value;
        }
    }
}

}  // namespace
}  // namespace tambrix::test
