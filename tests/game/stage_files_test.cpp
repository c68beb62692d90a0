// The stage files against small fixtures: CR LF and LF-only line ends, files that end early, cells that
// are not digits, missing files and their log lines, heads that cannot make a map, enemy slots and types
// outside their tables, the pattern every line of every stage gets, and more enemy lines than the
// stage's pattern table holds.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "game/enemies.h"
#include "game/stage_files.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

// Each test starts on stage 1, so the loaders read MapPath(1) and EnemyPath(1) unless a test sets
// another stage, and every enemy frame handle is set to a known value so a loaded record shows
// which type and frame it copied.
class StageFilesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        CurrentStage = 1;
        // Recognisable frame handles: type t, frame f is 100 t + f.
        for (int type = 0; type < kEnemyTypeCount; ++type) {
            for (int frame = 0; frame < kEnemyFramesPerType; ++frame)
                EnemyFrameTable[type][frame] = 100 * type + frame;
        }
    }

    // Gives one map row as a vector of ints, so a whole row can be compared with a literal in one
    // expectation.
    static std::vector<int> Row(int row) { return TileMap[row]; }
};

// These are the exact log lines the tests expect, compared byte for byte. The map line and the
// enemy line differ in the colon after the error name.
const char* const kMapMissing = "FileOpenError：resource/mapdata/map1.txtの読み込みに失敗しました。\n";
const char* const kEnemiesMissing = "FileOpenError:resource/enemydata/enemy1.txtの読み込みに失敗しました。\n";
const char* const kNoPattern = "EnemyActError:敵行動情報関係のエラー\n";
const char* const kUnknownType = "不明なenemytypeです。\n";

TEST_F(StageFilesTest, MapWithCrLfLinesIsReadCellByCell) {
    // The head gives a width of 5, a height of 3 and then the goal's four edges. Three rows of
    // five cells follow. The last line lies past the height and becomes no row.
    WriteFile(MapPath(1), "5 3\r\n10 20 30 40\r\n01234\r\n56789\r\n0a:\x80/\r\nignored\r\n");
    LoadMapFile();
    ASSERT_EQ(MapWidth, 5);
    ASSERT_EQ(MapHeight, 3);
    EXPECT_EQ(GoalRect.left, 10);
    EXPECT_EQ(GoalRect.top, 20);
    EXPECT_EQ(GoalRect.right, 30);
    EXPECT_EQ(GoalRect.bottom, 40);
    EXPECT_EQ(Row(0), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Row(1), (std::vector<int>{5, 6, 7, 8, 9}));
    // Not digits: the byte as a signed value minus '0'.
    EXPECT_EQ(Row(2), (std::vector<int>{0, 'a' - '0', ':' - '0', -128 - '0', '/' - '0'}));
    // Stage 1's timer is set by the load itself, whatever the file's head holds.
    EXPECT_EQ(StageTimer, 18000);
    EXPECT_TRUE(CaughtMessages().empty());
}

TEST_F(StageFilesTest, EachStageSetsItsTimer) {
    // A loaded map is kept until it is freed, so each pass frees the map first. Without that,
    // stages 2 and 3 would keep the timer of stage 1's load.
    const int timers[] = {18000, 12000, 18000};
    for (int stage = 1; stage <= 3; ++stage) {
        FreeMapData();
        CurrentStage = stage;
        WriteFile(MapPath(stage), "1 1\r\n0 0 0 0\r\n0\r\n");
        LoadMapFile();
        EXPECT_EQ(StageTimer, timers[stage - 1]) << stage;
    }
}

TEST_F(StageFilesTest, MapWithLfLinesIsMisreadButSafely) {
    // The head's first line runs to the end of the file: the size is read, the goal is not, and every
    // row lies past the end, where each byte reads as 255 (code -49, solid and not drawn).
    WriteFile(MapPath(1), "3 2\n10 20 30 40\n012\n345\n");
    // The goal is preset to values the file cannot supply, so an unchanged goal proves its line
    // was never read.
    GoalRect = {1, 2, 3, 4};
    LoadMapFile();
    ASSERT_EQ(MapWidth, 3);
    ASSERT_EQ(MapHeight, 2);
    EXPECT_EQ(GoalRect.left, 1);
    EXPECT_EQ(GoalRect.bottom, 4);
    EXPECT_EQ(Row(0), std::vector<int>(3, -49));
    EXPECT_EQ(Row(1), std::vector<int>(3, -49));
}

TEST_F(StageFilesTest, MapThatEndsEarlyFillsTheRestWithSolidCells) {
    // The file stops after one cell of the second row, with no line end. Every cell it lacks reads
    // as -49, as in the LF-only case.
    WriteFile(MapPath(1), "3 3\r\n0 0 0 0\r\n012\r\n3");
    LoadMapFile();
    ASSERT_EQ(MapHeight, 3);
    EXPECT_EQ(Row(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Row(1), (std::vector<int>{3, -49, -49}));
    EXPECT_EQ(Row(2), std::vector<int>(3, -49));
}

// No file is written here. The timer preset to 777 shows that a failed load leaves it untouched.
TEST_F(StageFilesTest, MissingMapIsLoggedAndLeavesNoMap) {
    StageTimer = 777;
    LoadMapFile();
    EXPECT_EQ(MapWidth, 0);
    EXPECT_EQ(MapHeight, 0);
    EXPECT_EQ(StageTimer, 777);
    EXPECT_EQ(CaughtMessages(), std::vector<std::string>{kMapMissing});
}

TEST_F(StageFilesTest, HeadsThatCannotMakeAMapAreRefused) {
    // The heads cover a zero, negative, non-numeric, empty or single-number head, and sizes far
    // past any map. Each one leaves no map, keeps the timer and logs one line that begins with
    // MapSizeError and the file's path.
    const char* const heads[] = {"0 24", "40 0", "-5 24", "40 -1", "x y", "", "40", "99999 24", "40 99999"};
    for (const char* head : heads) {
        CaughtMessages().clear();
        StageTimer = 777;
        WriteFile(MapPath(1), std::string(head) + "\r\n0 0 0 0\r\n0000\r\n");
        LoadMapFile();
        EXPECT_EQ(MapWidth, 0) << head;
        EXPECT_EQ(MapHeight, 0) << head;
        EXPECT_TRUE(TileMap.empty()) << head;
        EXPECT_EQ(StageTimer, 777) << head;
        ASSERT_EQ(CaughtMessages().size(), 1u) << head;
        EXPECT_EQ(CaughtMessages()[0].rfind("MapSizeError:resource/mapdata/map1.txt", 0), 0u) << head;
    }
}

TEST_F(StageFilesTest, LoadedMapIsKeptUntilFreed) {
    // The head asks for two cells of code 9. The test then clears one cell and loads again: the
    // edited cell and the changed timer survive, so a second load does nothing while a map is
    // held.
    WriteFile(MapPath(1), "2 1\r\n0 0 0 0\r\n99\r\n");
    LoadMapFile();
    TileMap[0][0] = 0;
    StageScore = 5000;
    StageTimer = 500;
    LoadMapFile();
    EXPECT_EQ(TileMap[0][0], 0) << "a retried stage keeps its collected jewels";
    EXPECT_EQ(StageTimer, 500);
    // Freeing the map also zeroes the width, the stage score and the shown time. A second free
    // with no map leaves the score as it is.
    ShownTime = 5;
    FreeMapData();
    EXPECT_EQ(MapWidth, 0);
    EXPECT_EQ(StageScore, 0);
    EXPECT_EQ(ShownTime, 0);
    StageScore = 300;
    FreeMapData();
    EXPECT_EQ(StageScore, 300) << "without a map the score stays";
}

TEST_F(StageFilesTest, EnemyLinesFillTheirSlotsWithThePatternOfTheirLine) {
    WriteFile(EnemyPath(1), "3\r\n0 0 100 200 7\r\n2 5 300 100 0\r\n1 10 50 60 0\r\n");
    LoadEnemyFile();
    ASSERT_EQ(EnemyCount, 3);
    const ENEMYRECORD& wide = EnemyTable[0];
    EXPECT_EQ(wide.x, 100.0);
    EXPECT_EQ(wide.y, 200.0);
    EXPECT_EQ(wide.width, 48);
    EXPECT_EQ(wide.height, 40);
    EXPECT_EQ(wide.extra, 7);
    EXPECT_EQ(wide.step, PatternTable[PATTERN_HOP]);
    EXPECT_EQ(wide.frames[11], 11);
    EXPECT_FALSE(wide.dead);
    EXPECT_EQ(EnemyTable[2].step, PatternTable[PATTERN_CRAWL]);
    EXPECT_EQ(EnemyTable[2].width, 32);
    EXPECT_EQ(EnemyTable[2].frames[4], 504);
    EXPECT_EQ(EnemyTable[1].step, PatternTable[PATTERN_SWAY]);
    EXPECT_EQ(EnemyTable[1].frames[0], 1000);
    EXPECT_TRUE(CaughtMessages().empty());
}

// The pattern of every enemy line of every stage, one letter per line from line 0 (Crawl, hoVer, Sway,
// Hop); the lines past a stage's letters get none.
TEST_F(StageFilesTest, EachStageLineGetsThePatternOfItsPlace) {
    const std::string kLines[kStageCount] = {"HCSVCSCHHHH", "CHHHCCCCCCCCCCHC", "CVVVHVVVCH"};
    const std::map<char, int> kPatterns = {
        {'C', PATTERN_CRAWL}, {'V', PATTERN_HOVER}, {'S', PATTERN_SWAY}, {'H', PATTERN_HOP}};
    constexpr int kLinesLookedAt = 20;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::string& letters = kLines[stage - 1];
        for (int line = 0; line < kLinesLookedAt; ++line) {
            const ACTIONSTEP* expected =
                line < static_cast<int>(letters.size()) ? PatternTable[kPatterns.at(letters[line])] : nullptr;
            EXPECT_EQ(ChoosePattern(stage, line), expected) << "stage " << stage << ", line " << line;
        }
    }
}

TEST_F(StageFilesTest, ExchangingTwoLinesExchangesTheirPatterns) {
    WriteFile(EnemyPath(1), "2\r\n1 1 0 0 0\r\n0 1 0 0 0\r\n");
    LoadEnemyFile();
    EXPECT_EQ(EnemyTable[1].step, PatternTable[PATTERN_HOP]);
    EXPECT_EQ(EnemyTable[0].step, PatternTable[PATTERN_CRAWL]);
}

TEST_F(StageFilesTest, SlotsOutsideTheTableAreRefused) {
    // Slot 3 is past the end, -4 before it, and an unreadable line keeps slot -1: none is written, and
    // the records that no line fills stay out of the game.
    WriteFile(EnemyPath(1), "3\r\n3 1 10 10 0\r\n-4 1 10 10 0\r\nzz\r\n");
    // The head's count still sizes the table even though no line is written.
    LoadEnemyFile();
    ASSERT_EQ(EnemyCount, 3);
    EXPECT_EQ(CaughtMessages().size(), 3u);
    for (const std::string& message : CaughtMessages()) EXPECT_EQ(message.rfind("EnemySlotError:", 0), 0u);
    for (const ENEMYRECORD& enemy : EnemyTable) EXPECT_TRUE(enemy.dead);
    // The player stands where the refused lines would have put an enemy. There is no contact,
    // because every record is dead.
    PlayerX = 15.0;
    PlayerY = 0.0;
    EXPECT_FALSE(TestEnemyContact());
}

TEST_F(StageFilesTest, TypesOutsideTheTableGetNoBoxAndNoFrames) {
    // Types 11 and -3 are refused with one message each. Type 10 in slot 2 is accepted and gets
    // the 32-pixel box.
    WriteFile(EnemyPath(1), "3\r\n0 11 10 10 0\r\n1 -3 10 10 0\r\n2 10 10 10 0\r\n");
    LoadEnemyFile();
    EXPECT_EQ(CaughtMessages(), std::vector<std::string>(2, kUnknownType));
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(EnemyTable[slot].width, 0);
        EXPECT_EQ(EnemyTable[slot].height, 0);
        EXPECT_TRUE(std::all_of(std::begin(EnemyTable[slot].frames), std::end(EnemyTable[slot].frames),
                                [](int frame) { return frame == -1; }));
    }
    EXPECT_EQ(EnemyTable[2].width, 32);
}

TEST_F(StageFilesTest, LinesBeyondTheStagesPatternTableStandStill) {
    struct Case {
        int stage;
        int lines;
        int firstWithoutPattern;
    };
    const Case cases[] = {{1, 13, 11}, {2, 17, 16}, {3, 12, 10}};
    for (const Case& c : cases) {
        CaughtMessages().clear();
        CurrentStage = c.stage;
        std::string text = std::to_string(c.lines) + "\r\n";
        // Line i fills slot i with type 1 at 100, 100, so a slot's index equals its line.
        for (int line = 0; line < c.lines; ++line) text += std::to_string(line) + " 1 100 100 0\r\n";
        WriteFile(EnemyPath(c.stage), text);
        LoadEnemyFile();
        ASSERT_EQ(EnemyCount, c.lines);
        EXPECT_EQ(CaughtMessages(), std::vector<std::string>(c.lines - c.firstWithoutPattern, kNoPattern));
        EXPECT_NE(EnemyTable[c.firstWithoutPattern - 1].step, nullptr);
        EXPECT_EQ(EnemyTable[c.firstWithoutPattern].step, nullptr);
        PlayerX = 0.0;
        // Five enemy moves leave the first record without a pattern exactly where it was read.
        for (int frame = 0; frame < 5; ++frame) MoveEnemies();
        EXPECT_EQ(EnemyTable[c.firstWithoutPattern].x, 100.0);
        EXPECT_EQ(EnemyTable[c.firstWithoutPattern].y, 100.0);
    }
}

TEST_F(StageFilesTest, EnemyCountsThatMakeNoTable) {
    struct Case {
        const char* text;
        size_t messages;
    };
    // An empty file, a non-number, a zero or a negative count each build no table and log nothing.
    // A count of 5000 builds none either, but logs one line.
    const Case cases[] = {{"", 0}, {"x\r\n", 0}, {"0\r\n", 0}, {"-4\r\n1 1 0 0 0\r\n", 0}, {"5000\r\n", 1}};
    for (const Case& c : cases) {
        CaughtMessages().clear();
        WriteFile(EnemyPath(1), c.text);
        LoadEnemyFile();
        EXPECT_EQ(EnemyCount, 0) << c.text;
        EXPECT_TRUE(EnemyTable.empty()) << c.text;
        EXPECT_EQ(CaughtMessages().size(), c.messages) << c.text;
    }
}

TEST_F(StageFilesTest, EnemyFileThatEndsEarlyOrHasLfLines) {
    // The first text promises three lines but holds one. The second uses LF-only line ends. Either
    // way the count still sizes the table, at least one line is logged, and the last record stays
    // dead.
    const char* const texts[] = {"3\r\n0 1 10 10 0\r\n", "2\n0 1 10 10 0\n1 1 20 20 0\n"};
    for (const char* text : texts) {
        CaughtMessages().clear();
        WriteFile(EnemyPath(1), text);
        LoadEnemyFile();
        EXPECT_GE(EnemyCount, 2) << text;
        EXPECT_FALSE(CaughtMessages().empty()) << text;
        EXPECT_TRUE(EnemyTable.back().dead) << "an unread line fills nothing";
    }
}

TEST_F(StageFilesTest, MissingEnemyFileIsLoggedAndLeavesNoEnemies) {
    // A table of two records is set up first, so the test shows that a missing file clears an
    // earlier table and its count.
    EnemyTable.assign(2, ENEMYRECORD{});
    EnemyCount = 2;
    LoadEnemyFile();
    EXPECT_EQ(EnemyCount, 0);
    EXPECT_TRUE(EnemyTable.empty());
    EXPECT_EQ(CaughtMessages(), std::vector<std::string>{kEnemiesMissing});
}

}  // namespace
}  // namespace tambrix::test
