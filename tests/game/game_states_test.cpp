// The state machine frame by frame with scripted keys: what each screen's keys lead to and what the
// change does, the one-frame set-up, press-versus-hold, the retry of a stage, and an unknown state.
#include "game/stage_files.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

using GameStatesTest = GameTest;

constexpr int kUnknownState = 42;

// Each case starts from the same mid-game position: stage 3, two lives, frame 77, a 40-wide map,
// score 5000 and one enemy. It runs one frame with the case's keys, then checks the new state and
// whether that frame did the title reset. Space alone moves no screen except continue, and there
// Space beats Enter, as the Enter-and-Space case shows.
TEST_F(GameStatesTest, ScreenKeysLeadToTheirStates) {
    struct Case {
        const char* name;
        int state;
        KeySet keys;
        int expectedState;
        // False for the all-clear case, because leaving that screen keeps the stage and lives (the
        // last test in this file follows that path).
        bool titleReset;
    };
    const Case cases[] = {
        {"title, no key", GAMESTATE_TITLE, {}, GAMESTATE_TITLE, false},
        {"title, Space", GAMESTATE_TITLE, {DIK_SPACE}, GAMESTATE_TITLE, false},
        {"title, Enter", GAMESTATE_TITLE, {DIK_RETURN}, GAMESTATE_SETUP, false},
        {"result, Space", GAMESTATE_RESULT, {DIK_SPACE}, GAMESTATE_RESULT, false},
        {"result, Enter", GAMESTATE_RESULT, {DIK_RETURN}, GAMESTATE_SETUP, false},
        {"continue, no key", GAMESTATE_CONTINUE, {}, GAMESTATE_CONTINUE, false},
        {"continue, Enter", GAMESTATE_CONTINUE, {DIK_RETURN}, GAMESTATE_SETUP, false},
        {"continue, Space", GAMESTATE_CONTINUE, {DIK_SPACE}, GAMESTATE_TITLE, true},
        {"continue, Enter and Space", GAMESTATE_CONTINUE, {DIK_RETURN, DIK_SPACE}, GAMESTATE_TITLE, true},
        {"game over, Space", GAMESTATE_GAMEOVER, {DIK_SPACE}, GAMESTATE_GAMEOVER, false},
        {"game over, Enter", GAMESTATE_GAMEOVER, {DIK_RETURN}, GAMESTATE_TITLE, true},
        {"all clear, Enter", GAMESTATE_ALLCLEAR, {DIK_RETURN}, GAMESTATE_TITLE, false},
        {"unknown, Enter", kUnknownState, {DIK_RETURN}, kUnknownState, false},
    };
    for (const Case& c : cases) {
        // Every case resets the whole game first, so no state from an earlier case carries into
        // it.
        ResetGameToProgramStart();
        SetMap(FloorMap(40));
        StageScore = 5000;
        CurrentState = c.state;
        CurrentStage = 3;
        LifeCount = 2;
        // A frame that keeps the count moves it from 77 to 78. A title reset sets it to 0, and the
        // same frame's tick makes it 1.
        FrameCount = 77;
        // The table and EnemyCount are set to match, so clearing the enemies shows up as a count
        // of 0.
        EnemyTable.assign(1, ENEMYRECORD{});
        EnemyCount = 1;
        // Builds a key-state array with only these keys down and runs one AdvanceFrame on it.
        Frame(c.keys);
        EXPECT_EQ(CurrentState, c.expectedState) << c.name;
        // The title reset: stage 1, five lives, frame count 0 (then this frame's +1), map, score and
        // enemies gone; every other change keeps them.
        EXPECT_EQ(CurrentStage, c.titleReset ? 1 : 3) << c.name;
        EXPECT_EQ(LifeCount, c.titleReset ? kStartLives : 2) << c.name;
        EXPECT_EQ(FrameCount, c.titleReset ? 1 : 78) << c.name;
        // A MapWidth of 0 is how the checks see that the map was freed.
        EXPECT_EQ(MapWidth, c.titleReset ? 0 : 40) << c.name;
        EXPECT_EQ(StageScore, c.titleReset ? 0 : 5000) << c.name;
        EXPECT_EQ(EnemyCount, c.titleReset ? 0 : 1) << c.name;
    }
}

// Enter is held for all three frames, yet no screen change happens. Each frame adds the same error
// line to the caught messages, so three frames give three copies.
TEST_F(GameStatesTest, UnknownStateLogsEveryFrameAndChangesNothing) {
    CurrentState = kUnknownState;
    Frames(3, {DIK_RETURN});
    EXPECT_EQ(CurrentState, kUnknownState);
    EXPECT_EQ(CaughtMessages(), std::vector<std::string>(3, "Error:不明なゲームステータス"));
}

// The goal at x 700..720 is out of reach. Enter on the title only selects set-up. The next frame
// runs set-up, which reads both stage files and then enters play.
TEST_F(GameStatesTest, SetUpLastsOneFrameAndPlacesThePlayer) {
    WriteFile(MapPath(1), MapFileText(40, 24, "700 0 720 480", FloorMap(40)));
    WriteFile(EnemyPath(1), "1\r\n0 1 400 348 0\r\n");
    TitleReset();
    // These fields are filled with junk, so each assertion below shows that set-up overwrote it.
    PlayerX = PlayerY = PlayerSpeedX = PlayerSpeedY = 9.0;
    PlayerAirborne = true;
    MapScrollX = BackgroundScrollX = -50;
    Frame({DIK_RETURN});
    ASSERT_EQ(CurrentState, GAMESTATE_SETUP);
    Frame({DIK_RETURN});
    EXPECT_EQ(CurrentState, GAMESTATE_PLAY);
    EXPECT_EQ(PlayerX, 70.0);
    EXPECT_EQ(PlayerY, 340.0);
    EXPECT_EQ(PlayerSpeedX, 0.0);
    EXPECT_EQ(PlayerSpeedY, 0.0);
    EXPECT_FALSE(PlayerAirborne);
    EXPECT_EQ(MapScrollX, 0);
    EXPECT_EQ(BackgroundScrollX, 0);
    EXPECT_EQ(MapWidth, 40);
    // A freshly read stage's timer is 18000. The set-up frame itself takes nothing off it.
    EXPECT_EQ(StageTimer, 18000);
    EXPECT_EQ(EnemyCount, 1);
    EXPECT_EQ(BackgroundWidth, 640) << "no background image: the background does not scroll";
}

// Frame 0 goes from the title to set-up and frame 1 goes to play. Frames 2 to 9 play with Enter
// still held and must not jump. A keyless frame then releases Enter, so the next Enter counts as a
// new press.
TEST_F(GameStatesTest, EnterHeldFromTheTitleDoesNotJump) {
    WriteFile(MapPath(1), MapFileText(40, 24, "700 0 720 480", FloorMap(40)));
    TitleReset();
    for (int frame = 0; frame < 10; ++frame) {
        Frame({DIK_RETURN});
        ASSERT_NE(PlayerSpeedY, -13.835) << frame;
    }
    ASSERT_EQ(CurrentState, GAMESTATE_PLAY);
    Frame();
    Frame({DIK_RETURN});
    EXPECT_EQ(PlayerSpeedY, -13.835) << "a new press jumps";
}

// Cells are 20 pixels, so the start place (70, 340) lies in row 17, column 3. That jewel is taken
// on the first play frame and gives the score of 5000.
TEST_F(GameStatesTest, RetryKeepsTheMapAndBringsTheEnemiesBack) {
    auto rows = FloorMap(40);
    rows[17][3] = '9';  // in the player's start cell
    WriteFile(MapPath(1), MapFileText(40, 24, "700 0 720 480", rows));
    WriteFile(EnemyPath(1), "1\r\n0 1 400 348 0\r\n");
    TitleReset();
    Frame({DIK_RETURN});
    Frame();
    Frames(10);
    ASSERT_EQ(CurrentState, GAMESTATE_PLAY);
    EXPECT_EQ(StageScore, 5000);
    // The ten play frames have moved the enemy's step off the start of the hop pattern. Marking it
    // dead as well means the retry must undo both.
    EnemyTable[0].dead = true;
    ASSERT_NE(EnemyTable[0].step, PatternTable[PATTERN_HOP]);
    const int timer = StageTimer;
    // Below the screen, so the next frame counts a fall miss and switches to continue.
    PlayerY = 600.0;
    Frame();
    ASSERT_EQ(CurrentState, GAMESTATE_CONTINUE);
    // Enter selects set-up and the next frame runs it. Only the miss frame's 2 counts come off the
    // timer, because the retry keeps the timer instead of restarting it at 18000.
    Frame({DIK_RETURN});
    Frame();
    EXPECT_EQ(CurrentState, GAMESTATE_PLAY);
    EXPECT_EQ(TileMap[17][3], 0) << "the collected jewel stays collected";
    EXPECT_EQ(StageScore, 5000);
    EXPECT_EQ(StageTimer, timer - 2 * 1);
    ASSERT_EQ(EnemyCount, 1);
    EXPECT_FALSE(EnemyTable[0].dead);
    EXPECT_EQ(EnemyTable[0].step, PatternTable[PATTERN_HOP]) << "read afresh, its pattern starts over";
    EXPECT_EQ(EnemyTable[0].framesLeft, 0);
    // The fall cost one life, and the retry did not restore it.
    EXPECT_EQ(LifeCount, kStartLives - 1);
}

// Every stage's goal (60..100, 300..400) covers the start place (70, 340). Each goal adds a life,
// so three stages give kStartLives + 3. Leaving the all-clear screen goes to the title without a
// reset: the frame count ticks on, and stage 3 and the lives stay for the next run.
TEST_F(GameStatesTest, LeavingTheAllClearScreenReplaysStageThreeWithTheLivesLeft) {
    for (int stage = 1; stage <= 3; ++stage) {
        WriteFile(MapPath(stage), MapFileText(40, 24, "60 300 100 400", FloorMap(40)));
    }
    TitleReset();
    // Each stage's goal lies on the start place: set-up, one play frame, then the next screen.
    Frame({DIK_RETURN});
    Frames(2);
    for (int stage = 2; stage <= 3; ++stage) {
        ASSERT_EQ(CurrentState, GAMESTATE_RESULT) << stage;
        Frame({DIK_RETURN});
        Frames(2);
    }
    ASSERT_EQ(CurrentState, GAMESTATE_ALLCLEAR);
    EXPECT_EQ(LifeCount, kStartLives + 3);
    // Captured to show the count just gains one, instead of restarting at 0 and then 1 as in a
    // title reset.
    const int frames = FrameCount;
    Frame({DIK_RETURN});
    EXPECT_EQ(CurrentState, GAMESTATE_TITLE);
    EXPECT_EQ(FrameCount, frames + 1);
    Frame();
    Frame({DIK_RETURN});
    Frame();
    EXPECT_EQ(CurrentState, GAMESTATE_PLAY);
    EXPECT_EQ(CurrentStage, 3);
    EXPECT_EQ(LifeCount, kStartLives + 3);
}

}  // namespace
}  // namespace tambrix::test
