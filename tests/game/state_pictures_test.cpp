// What each state shows and sounds, as one table: a row builds the game state it needs on the started
// game (its own images, tunes and effects loaded by the game's start-up), runs one frame, and compares
// the engine's read-back with the picture that the row's expected draws make when the test itself draws
// them on an erased screen; then it asks the sound system which of the game's sounds play and how loud.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core_lifecycle/engine_test_support.h"
#include "game/game_assets.h"
#include "game/game_main.h"
#include "game_run_fixtures.h"
#include "game_test_support.h"
#include "sound/sound_handle.h"
#include "support/scoped_environment.h"
#include "vorna.h"

namespace tambrix::test {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// The screens' images, one colour each, none black (the erased screen) and none white or red (the texts).
struct ScreenImage {
    const char* file;
    std::uint32_t color;
};
constexpr ScreenImage kScreenImages[] = {
    {"start_img.png", 0xC04020}, {"bg_stage1.png", 0x2060C0},       {"bg_stage2.png", 0x403070},
    {"BG_Option.png", 0x607080}, {"screen_continue.png", 0x30A0A0}, {"screen_gameover.png", 0x802040},
};
constexpr int kWideWidth = 48;
constexpr int kWideHeight = 40;
constexpr std::uint32_t kWideFacingRightColor = 0xE0A020;
constexpr std::uint32_t kWideFacingLeftColor = 0x20E0A0;
constexpr std::uint32_t kTransparentColor = 0x000000;
constexpr int kSheetCell = 32;
constexpr int kSheetColumns = 3;

// The wide enemy's image in quarters, the top right one in the colour drawn as transparent (black).
void WriteWideEnemy(const std::string& path, std::uint32_t color) {
    WriteCellsPng(path, kWideWidth / 2, kWideHeight / 2, 2, {color, kTransparentColor, color, color});
}

// Every cell of an enemy sheet in a colour of its own, far enough apart to stay apart on a 16-bit screen.
std::vector<std::uint32_t> SheetColors(std::uint32_t green) {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t cell = 0; cell < kEnemyFramesPerType; ++cell)
        colors.push_back((0x30 + 0x10 * cell) << 16 | green << 8 | (0xD0 - 0x08 * cell));
    return colors;
}

// SetSoundVolume's scale in hundredths of a decibel, 1000 x log10(volume / 255) truncated.
constexpr int kVolume10 = -1406;
constexpr int kVolume50 = -707;
constexpr int kFullVolume = 0;

constexpr double kPlayerStartX = 70.0;
constexpr double kPlayerStartY = 340.0;
// Enemies this far right of the player's start are beyond its wake distance: they stand still, drawn.
constexpr int kStillEnemyX = 580;
constexpr double kBelowTheScreen = 500.0;

// One thing the frame draws, in drawing order.
struct Shown {
    enum class Kind { Image, EnemyCell, Text, WhiteScreen };
    Kind kind = Kind::Image;
    const char* file = nullptr;  // an image or an enemy sheet
    int cell = 0;
    bool transparent = false;
    int x = 0;
    int y = 0;
    int fontSize = 0;
    std::uint32_t color = 0;  // 0xRRGGBB of a text
    std::string text;
};

Shown Image(const char* file, int x = 0, int y = 0) {
    Shown shown;
    shown.file = file;
    shown.x = x;
    shown.y = y;
    return shown;
}

// Enemies are drawn with their transparency.
Shown WideEnemy(const char* file, int x, int y) {
    Shown shown = Image(file, x, y);
    shown.transparent = true;
    return shown;
}

Shown SheetCell(const char* sheet, int cell, int x, int y) {
    Shown shown = WideEnemy(sheet, x, y);
    shown.kind = Shown::Kind::EnemyCell;
    shown.cell = cell;
    return shown;
}

Shown Text(int x, int y, int fontSize, std::uint32_t color, std::string text) {
    Shown shown;
    shown.kind = Shown::Kind::Text;
    shown.x = x;
    shown.y = y;
    shown.fontSize = fontSize;
    shown.color = color;
    shown.text = std::move(text);
    return shown;
}

Shown WhiteScreen() {
    Shown shown;
    shown.kind = Shown::Kind::WhiteScreen;
    return shown;
}

// How one of the game's sounds plays: its volume in hundredths of a decibel, whether it loops, and in how
// many of its buffers at once.
struct Playing {
    int volume;
    bool looping;
    int buffers = 1;
};

// One of the game's sounds, and how it plays after the row's frame; none: silent.
struct Heard {
    std::string name;
    const int* handle;
    std::optional<Playing> playing;
};

struct Row {
    std::string name;
    std::function<void()> setUp;
    int key;  // pressed in the row's frame; 0 for none
    std::vector<Shown> picture;
    std::vector<Heard> sounds;
};

// The start-up's handles, put back after the program-start reset that begins every row.
class StartUpHandles {
  public:
    void Save() {
        saved_.clear();
        for (const auto& [first, count] : Globals()) saved_.emplace_back(first, first + count);
    }
    void Restore() const {
        const auto globals = Globals();
        for (std::size_t i = 0; i < globals.size(); ++i)
            std::copy(saved_[i].begin(), saved_[i].end(), globals[i].first);
    }

  private:
    static std::vector<std::pair<int*, std::size_t>> Globals() {
        return {{BackgroundImages, std::size(BackgroundImages)},
                {StageTunes, std::size(StageTunes)},
                {&TitleImage, 1},
                {&ContinueImage, 1},
                {&GameOverImage, 1},
                {&ResultImage, 1},
                {PlayerFrames, std::size(PlayerFrames)},
                {TileImages, std::size(TileImages)},
                {&ItemSound, 1},
                {&FallSound, 1},
                {&EnemyFrameTable[0][0], std::size(EnemyFrameTable) * kEnemyFramesPerType}};
    }
    std::vector<std::vector<int>> saved_;
};

std::optional<Playing> HowItPlays(int handle) {
    vorna::SOUNDRECORD* entry = vorna::FindSoundEntry(handle, 0);
    if (entry == nullptr) return std::nullopt;
    std::optional<Playing> playing;
    for (vorna::SOUNDBUFFER& buffer : entry->buffers) {
        std::uint32_t status = 0;
        if (buffer.open == 0 || vorna::QuerySoundBufferPlaying(&buffer, &status) != 0 || (status & 1) == 0)
            continue;
        std::int32_t volume = 0;
        buffer.platformBuffer->GetVolume(&volume);
        if (playing) {
            ++playing->buffers;
        } else {
            playing = Playing{volume, buffer.loop != 0};
        }
    }
    return playing;
}

unsigned int ScreenColor(std::uint32_t rgb) {
    return MakeScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

class StatePicturesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        vorna::testing::ResetEngineState();
        vorna::g_runState.graphicsOff = 0;
        vorna::g_runState.soundOff = 0;
        WriteGameData();
        StartGame();
        handles_.Save();
    }
    void TearDown() override {
        TerminateEngine();
        GameTest::TearDown();
    }

    static void WriteGameData() {
        std::filesystem::create_directories("resource/image");
        std::filesystem::create_directories("resource/music");
        for (const ScreenImage& image : kScreenImages)
            WriteSolidPng(std::string("resource/image/") + image.file, kScreenWidth, kScreenHeight,
                          image.color);
        WriteWideEnemy("resource/image/mon_055.png", kWideFacingRightColor);
        WriteWideEnemy("resource/image/mon_055r.png", kWideFacingLeftColor);
        WriteCellsPng("resource/image/enemy1.png", kSheetCell, kSheetCell, kSheetColumns, SheetColors(0x90));
        WriteCellsPng("resource/image/enemy2.png", kSheetCell, kSheetCell, kSheetColumns, SheetColors(0x50));
        for (int stage = 1; stage <= kStageCount; ++stage)
            WriteStageTune("resource/music/bgm_stage" + std::to_string(stage) + ".mp3");
        WriteLastingEffect("resource/music/se_itemget.wav");
        WriteLastingEffect("resource/music/se_fall.wav");
    }

    // Every row starts from the program's start with the start-up's handles, no sound playing and the
    // engine's own default font.
    void StartRow() {
        for (int sound : {StageTunes[1], StageTunes[2], StageTunes[3], ItemSound, FallSound})
            StopSoundHandle(sound);
        ResetGameToProgramStart();
        handles_.Restore();
        SetDefaultFontFace(nullptr, -1);
        SetDefaultFontSize(-1);
        EraseDrawScreen(nullptr);
    }

    Picture DrawExpected(const std::vector<Shown>& picture) {
        EraseDrawScreen(nullptr);
        for (const Shown& shown : picture) Draw(shown);
        return ReadScreen();
    }

    void Draw(const Shown& shown) {
        switch (shown.kind) {
            case Shown::Kind::Image:
                DrawGraphAt(shown.x, shown.y, ReferenceGraph(shown.file), shown.transparent);
                break;
            case Shown::Kind::EnemyCell:
                DrawGraphAt(shown.x, shown.y, ReferenceCell(shown.file, shown.cell), shown.transparent);
                break;
            case Shown::Kind::Text:
                SetDefaultFontSize(shown.fontSize);
                SetDefaultFontFace(kGameFontFace, kDefaultCharset);
                DrawTextAt(shown.x, shown.y, shown.text.c_str(), ScreenColor(shown.color), 0);
                break;
            case Shown::Kind::WhiteScreen:
                DrawRectangle(0, 0, kScreenWidth, kScreenHeight, ScreenColor(kWhite), 1);
                break;
        }
    }

    // The test's own graphs of the data files, apart from the game's handles.
    int ReferenceGraph(const std::string& file) {
        auto found = referenceGraphs_.find(file);
        if (found != referenceGraphs_.end()) return found->second;
        const int graph = LoadGraphFile(("resource/image/" + file).c_str(), 0);
        EXPECT_NE(graph, -1) << file;
        referenceGraphs_[file] = graph;
        return graph;
    }

    int ReferenceCell(const std::string& sheet, int cell) {
        const std::string key = sheet + "#" + std::to_string(cell);
        auto found = referenceGraphs_.find(key);
        if (found != referenceGraphs_.end()) return found->second;
        int cells[kEnemyFramesPerType] = {};
        EXPECT_EQ(
            LoadGraphFileDivided(("resource/image/" + sheet).c_str(), kEnemyFramesPerType, kSheetColumns,
                                 kEnemyFramesPerType / kSheetColumns, kSheetCell, kSheetCell, cells, 0),
            0)
            << sheet;
        for (int i = 0; i < kEnemyFramesPerType; ++i)
            referenceGraphs_[sheet + "#" + std::to_string(i)] = cells[i];
        return cells[cell];
    }

    vorna::test::ScopedEnvironment video_{"SDL_VIDEODRIVER", "offscreen"};
    vorna::test::ScopedEnvironment audio_{"SDL_AUDIODRIVER", "disk"};
    vorna::test::ScopedEnvironment captureFile_{"SDL_DISKAUDIOFILE", "capture.raw"};
    StartUpHandles handles_;
    std::map<std::string, int> referenceGraphs_;
};

std::vector<std::string> EmptyMap() {
    return std::vector<std::string>(24, std::string(40, '0'));
}

// A play frame on an empty map with the player at its start place: the data hold no player or tile image,
// so the frame draws the background, the HUD and the enemies, and no rule ends the play unless the row
// changes the map, the goal, the timer or the player's place.
void PlayOnStage(int stage) {
    SetMap(EmptyMap());
    CurrentState = GAMESTATE_PLAY;
    CurrentStage = stage;
    StageTimer = stage == 2 ? 12000 : 18000;
    StageScore = 5000;
    LifeCount = 3;
    PlayerX = kPlayerStartX;
    PlayerY = kPlayerStartY;
    BackgroundWidth = kScreenWidth;
}

std::vector<Shown> HudPicture(const char* background, std::uint32_t hudColor, const char* timeLimit,
                              const char* score, const char* life) {
    return {Image(background), Text(50, 10, 18, hudColor, timeLimit), Text(50, 30, 18, hudColor, score),
            Text(50, 50, 18, hudColor, life)};
}

std::vector<Shown> PlayPicture(const char* background, std::uint32_t hudColor, const char* timeLimit) {
    return HudPicture(background, hudColor, timeLimit, "SCORE: 5000", "LIFE: 3");
}

void AddStillEnemy(int type, int y, bool facingRight, bool dead = false) {
    ENEMYRECORD enemy{};
    std::copy(std::begin(EnemyFrameTable[type]), std::end(EnemyFrameTable[type]), enemy.frames);
    enemy.x = kStillEnemyX;
    enemy.y = y;
    enemy.width = type == 0 ? kWideWidth : kSheetCell;
    enemy.height = type == 0 ? kWideHeight : kSheetCell;
    enemy.facingRight = facingRight;
    enemy.dead = dead;
    EnemyTable.push_back(enemy);
    EnemyCount = static_cast<int>(EnemyTable.size());
}

// Sheet enemies facing left and right, the wide enemy both ways and a dead enemy, at one frame count.
Row EnemiesRow(int frameCount, int leftCell, int rightCell) {
    std::vector<Shown> picture = PlayPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179");
    picture.push_back(SheetCell("enemy1.png", leftCell, kStillEnemyX, 100));
    picture.push_back(SheetCell("enemy1.png", rightCell, kStillEnemyX, 160));
    picture.push_back(WideEnemy("mon_055r.png", kStillEnemyX, 220));
    picture.push_back(WideEnemy("mon_055.png", kStillEnemyX, 280));
    return {"enemies at frame count " + std::to_string(frameCount),
            [frameCount] {
                PlayOnStage(1);
                FrameCount = frameCount;
                AddStillEnemy(1, 100, false);
                AddStillEnemy(1, 160, true);
                AddStillEnemy(0, 220, false);
                AddStillEnemy(0, 280, true);
                AddStillEnemy(2, 340, true, true);
            },
            0,
            picture,
            {}};
}

Row ResultRow(int nextStage, int clearTime, int finalScore, std::vector<Shown> letters) {
    std::vector<Shown> picture = {
        Image("BG_Option.png"),
        Text(100, 50, 35, kWhite, "STAGE" + std::to_string(nextStage - 1) + " Result"),
        Text(100, 150, 35, kWhite, "クリアタイム:" + std::to_string(clearTime) + "秒"),
        Text(100, 300, 35, kWhite, "スコア:" + std::to_string(finalScore) + "点"),
        Text(430, 50, 35, kRed, "評価"),
    };
    picture.insert(picture.end(), letters.begin(), letters.end());
    return {"result before stage " + std::to_string(nextStage) + ", time " + std::to_string(clearTime) +
                ", score " + std::to_string(finalScore),
            [=] {
                CurrentState = GAMESTATE_RESULT;
                CurrentStage = nextStage;
                ClearTime = clearTime;
                FinalScore = finalScore;
                // The face stays the one the last play frame's HUD set.
                SetDefaultFontFace(kGameFontFace, kDefaultCharset);
            },
            0,
            picture,
            {}};
}

constexpr Playing kOnceAtFullVolume = {kFullVolume, false};

// The effects as a jewel and a miss left them, still sounding when the screen's key comes.
void EffectsSounding(int state) {
    CurrentState = state;
    PlaySoundHandle(ItemSound, 1, 1);
    PlaySoundHandle(FallSound, 1, 1);
}

std::vector<Heard> Effects(std::optional<Playing> playing) {
    return {{"jewel effect", &ItemSound, playing}, {"fall effect", &FallSound, playing}};
}

std::vector<Heard> OnlyTuneOf(int stage, int volume) {
    std::vector<Heard> tunes;
    for (int tune = 1; tune <= kStageCount; ++tune) {
        tunes.push_back({"stage " + std::to_string(tune) + " tune", &StageTunes[tune],
                         tune == stage ? std::optional(Playing{volume, true}) : std::nullopt});
    }
    return tunes;
}

// Stage 1 in play with its tune sounding, as its set-up left it.
void PlayWithTuneOnStageOne() {
    PlayOnStage(1);
    PlaySoundHandle(StageTunes[1], 3, 1);
}

const Heard kTuneStopped = {"stage 1 tune", &StageTunes[1], std::nullopt};

std::vector<Row> Rows() {
    return {
        {"title", [] { TitleReset(); }, 0, {Image("start_img.png")}, {}},
        {"set-up of stage 1",
         [] {
             CurrentState = GAMESTATE_SETUP;
             CurrentStage = 1;
         },
         0,
         {},
         OnlyTuneOf(1, kVolume10)},
        {"set-up of stage 2",
         [] {
             CurrentState = GAMESTATE_SETUP;
             CurrentStage = 2;
         },
         0,
         {},
         OnlyTuneOf(2, kVolume50)},
        {"set-up of stage 3",
         [] {
             CurrentState = GAMESTATE_SETUP;
             CurrentStage = 3;
         },
         0,
         {},
         OnlyTuneOf(3, kVolume50)},
        {"play on stage 1",
         [] { PlayOnStage(1); },
         0,
         PlayPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179"),
         {}},
        {"play on stage 2",
         [] { PlayOnStage(2); },
         0,
         PlayPicture("bg_stage2.png", kWhite, "TIME LIMIT: 119"),
         {}},
        // Stage 3 shows stage 1's background.
        {"play on stage 3",
         [] { PlayOnStage(3); },
         0,
         PlayPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179"),
         {}},
        EnemiesRow(0, 3, 6),
        EnemiesRow(15, 4, 7),
        EnemiesRow(29, 5, 8),
        EnemiesRow(30, 3, 6),
        // Each jewel plays the effect from the top: two at once sound twice.
        {"two jewels taken",
         [] {
             PlayWithTuneOnStageOne();
             std::vector<std::string> rows = EmptyMap();
             rows[17][3] = rows[17][4] = '9';  // in the player's start cell and the one it touches
             SetMap(rows);
         },
         0,
         HudPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179", "SCORE: 15000", "LIFE: 3"),
         {{"jewel effect", &ItemSound, Playing{kFullVolume, false, 2}},
          {"stage 1 tune", &StageTunes[1], Playing{kVolume10, true}}}},
        // The HUD is drawn before the fall is found: it still shows the life the miss takes.
        {"a fall out of the screen",
         [] {
             PlayWithTuneOnStageOne();
             PlayerY = kBelowTheScreen;
         },
         0,
         PlayPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179"),
         {{"fall effect", &FallSound, Playing{kFullVolume, false}}, kTuneStopped}},
        {"the goal reached",
         [] {
             PlayWithTuneOnStageOne();
             GoalRect = {60, 300, 100, 400};
         },
         0,
         PlayPicture("bg_stage1.png", kBlack, "TIME LIMIT: 179"),
         {kTuneStopped}},
        // The time-out returns to the title inside the HUD step, before its texts: they show the reset.
        {"the time running out",
         [] {
             PlayWithTuneOnStageOne();
             StageTimer = 2;
         },
         0,
         HudPicture("bg_stage1.png", kBlack, "TIME LIMIT: 0", "SCORE: 0", "LIFE: 5"),
         {kTuneStopped}},
        ResultRow(2, 36, 32999, {Text(450, 150, 35, kRed, "A"), Text(450, 300, 35, kRed, "S")}),
        ResultRow(2, 180, 33000, {}),
        // After stage 2 the score is not graded, whatever it is.
        ResultRow(3, 119, 20000, {Text(450, 150, 35, kRed, "D")}),
        {"all clear",
         [] {
             CurrentState = GAMESTATE_ALLCLEAR;
             CurrentStage = 3;
         },
         0,
         {WhiteScreen(), Text(90, 200, 50, kRed, "CONGRATULATIONS!!")},
         {}},
        {"continue, no key",
         [] { EffectsSounding(GAMESTATE_CONTINUE); },
         0,
         {Image("screen_continue.png")},
         Effects(kOnceAtFullVolume)},
        {"continue, Enter",
         [] { EffectsSounding(GAMESTATE_CONTINUE); },
         DIK_RETURN,
         {Image("screen_continue.png")},
         Effects(std::nullopt)},
        {"continue, Space",
         [] { EffectsSounding(GAMESTATE_CONTINUE); },
         DIK_SPACE,
         {Image("screen_continue.png")},
         Effects(std::nullopt)},
        {"game over, no key",
         [] { EffectsSounding(GAMESTATE_GAMEOVER); },
         0,
         {Image("screen_gameover.png")},
         Effects(kOnceAtFullVolume)},
        {"game over, Enter",
         [] { EffectsSounding(GAMESTATE_GAMEOVER); },
         DIK_RETURN,
         {Image("screen_gameover.png")},
         Effects(std::nullopt)},
    };
}

std::string Describe(const std::optional<Playing>& playing) {
    if (!playing) return "silent";
    return std::string(playing->looping ? "looping" : "playing once") + " in " +
           std::to_string(playing->buffers) + " buffers at " + std::to_string(playing->volume) +
           " hundredths of a decibel";
}

std::string Hex(std::uint32_t rgb) {
    char text[8] = {};
    std::snprintf(text, sizeof(text), "%06X", rgb);
    return text;
}

// Where two read-backs differ: the count and the first pixel.
std::string Difference(const Picture& seen, const Picture& expected) {
    int count = 0;
    std::string first;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (seen.At(x, y) == expected.At(x, y)) continue;
            if (count++ == 0) {
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + Hex(seen.At(x, y)) + " instead of " + Hex(expected.At(x, y));
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

TEST_F(StatePicturesTest, EachStateShowsAndSoundsWhatItShould) {
    // The texts' rows mean something only where a text changes pixels.
    EraseDrawScreen(nullptr);
    DrawTextAt(0, 0, "0", ScreenColor(kWhite), 0);
    const Picture text = ReadScreen();
    ASSERT_TRUE(text.taken);
    ASSERT_TRUE(std::any_of(text.pixels.begin(), text.pixels.end(), [](std::uint32_t pixel) {
        return pixel != 0;
    })) << "no text is drawn on this machine";
    for (int sound : {StageTunes[1], StageTunes[2], StageTunes[3], ItemSound, FallSound})
        ASSERT_NE(sound, -1) << "every sound of the start-up loaded";

    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        StartRow();
        row.setUp();
        if (row.key != 0) {
            Frame({row.key});
        } else {
            Frame();
        }
        const Picture seen = ReadScreen();
        for (const Heard& heard : row.sounds) {
            EXPECT_EQ(Describe(HowItPlays(*heard.handle)), Describe(heard.playing)) << heard.name;
        }
        const Picture expected = DrawExpected(row.picture);
        ASSERT_TRUE(seen.taken && expected.taken);
        EXPECT_EQ(Difference(seen, expected), "");
    }
}

}  // namespace
}  // namespace tambrix::test
