// The game's entry run in this process, as the program runs it: the offscreen video driver, SDL's disk
// audio driver capturing the mix, and keys injected as SDL events frame by frame from a recorded script,
// from the title to a goal and out through the window's close button. On a fixture stage and on the
// repository's own data, the engine's screen read-back shows the title and a play frame and the captured
// audio holds the stage tune and the jewel effect; on the repository's data each stage's recorded script
// reaches its goal, so the whole game is shown to be winnable.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core_lifecycle/engine_test_support.h"
#include "game/frame_pacing.h"
#include "game/game_main.h"
#include "game_run_fixtures.h"
#include "game_test_support.h"
#include "graphics/image/image_load.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "platform_input/input_test_support.h"
#include "support/scoped_environment.h"
#include "vorna.h"

namespace tambrix::test {
namespace {

constexpr const char* kCaptureFile = "capture.raw";
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// A run that has not closed by then has lost its way; the window is closed for it.
constexpr int kFrameLimit = 3000;
// Colours pass through a 16-bit screen.
constexpr int kColorTolerance = 8;
constexpr int kPlayCaptureX = 300;

enum class Action { Press, Release, Close };

struct ScriptStep {
    int frame;
    Action action;
    SDL_Scancode key;
};

// What the frame observer saw of the run.
struct RunRecord {
    std::vector<ScriptStep> script;
    std::size_t nextStep = 0;
    int frame = 0;
    int lastState = -1;
    Picture title;
    Picture setUp;
    Picture play;
    // The frame in which a miss left the play state.
    Picture miss;
    int playerScreenX = 0;
    int playerScreenY = 0;
    bool reachedResult = false;
    int jewelFrame = 0;
    int drawScreen = 0;
    // The runs over the repository's data: each stage's script, counted from the frame before its first
    // play frame (the set-up frame), and the screens' Enter.
    std::vector<ScriptStep> stageScripts[kStageCount + 1];
    int playAnchor = -1;
    int playingStage = 0;
    std::size_t nextStageStep = 0;
    int stateSince = 0;
    bool enterDown = false;
    int closeState = -1;
    int goals = 0;
    int misses = 0;
    // What the read-back play frame was drawn with: the background goes first, with the scroll of the
    // frame before.
    int backgroundScrollBefore = 0;
    int playBackgroundScroll = 0;
    int playMapScroll = 0;
    std::vector<ENEMYRECORD> playEnemies;
    std::vector<std::vector<int>> playMap;
};

RunRecord g_run;

SDL_Scancode ScancodeOf(const std::string& name) {
    if (name == "RETURN") return SDL_SCANCODE_RETURN;
    if (name == "SPACE") return SDL_SCANCODE_SPACE;
    if (name == "LEFT") return SDL_SCANCODE_LEFT;
    if (name == "RIGHT") return SDL_SCANCODE_RIGHT;
    ADD_FAILURE() << "unknown key in the script: " << name;
    return SDL_SCANCODE_UNKNOWN;
}

std::vector<ScriptStep> LoadScript(const char* name) {
    const std::filesystem::path path = ScriptPath(name);
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::vector<ScriptStep> steps;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ScriptStep step{};
        std::string what;
        words >> step.frame >> what;
        if (what == "close") {
            step.action = Action::Close;
        } else {
            step.action = what[0] == '+' ? Action::Press : Action::Release;
            step.key = ScancodeOf(what.substr(1));
        }
        steps.push_back(step);
    }
    return steps;
}

void Apply(const ScriptStep& step) {
    if (step.action == Action::Close) {
        vorna::testing::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    } else {
        plat::testing::PushKey(step.key, step.action == Action::Press);
    }
}

// The state after a frame's work names what the frame showed, except for the set-up frame, which follows
// the frame that entered the set-up state and ends in play.
void RecordWhatShows() {
    if (g_run.frame == 1) g_run.drawScreen = ::GetCurrentDrawScreen();
    if (CurrentState == GAMESTATE_TITLE && !g_run.title.taken && g_run.frame >= 3) g_run.title = ReadScreen();
    if (g_run.lastState == GAMESTATE_SETUP && !g_run.setUp.taken) g_run.setUp = ReadScreen();
    const bool missed = CurrentState == GAMESTATE_CONTINUE || CurrentState == GAMESTATE_GAMEOVER;
    if (g_run.lastState == GAMESTATE_PLAY && missed && !g_run.miss.taken) g_run.miss = ReadScreen();
    g_run.lastState = CurrentState;
    if (CurrentState == GAMESTATE_PLAY && !g_run.play.taken && PlayerX >= kPlayCaptureX) {
        g_run.play = ReadScreen();
        g_run.playerScreenX = static_cast<int>(PlayerX) + MapScrollX;
        g_run.playerScreenY = static_cast<int>(PlayerY);
        g_run.playBackgroundScroll = g_run.backgroundScrollBefore;
        g_run.playMapScroll = MapScrollX;
        g_run.playEnemies = EnemyTable;
        g_run.playMap = TileMap;
    }
    g_run.backgroundScrollBefore = BackgroundScrollX;
    if (StageScore > 0 && g_run.jewelFrame == 0) g_run.jewelFrame = g_run.frame;
    g_run.reachedResult |= CurrentState == GAMESTATE_RESULT;
}

// Runs after every flip: the keys pushed now are seen by the next frame's key states.
void ObserveFrame() {
    ++g_run.frame;
    RecordWhatShows();
    while (g_run.nextStep < g_run.script.size() && g_run.script[g_run.nextStep].frame == g_run.frame) {
        Apply(g_run.script[g_run.nextStep++]);
    }
    if (g_run.frame == kFrameLimit) vorna::testing::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
        worst = std::max(worst,
                         std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    }
    return worst;
}

std::vector<std::int16_t> ReadCapture() {
    std::ifstream file(kCaptureFile, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// The first sample of a stretch as long as the effect in which every sample lies near its level (the quiet
// tune mixed over it), or npos.
std::size_t FindEffect(const std::vector<std::int16_t>& capture) {
    const std::size_t length = kJewelEffectFrames * kMixChannels * 9 / 10;
    std::size_t run = 0;
    for (std::size_t i = 0; i < capture.size(); ++i) {
        run = std::abs(capture[i] - kJewelEffectLevel) < kJewelEffectLevel / 3 ? run + 1 : 0;
        if (run == length) return i + 1 - length;
    }
    return std::string::npos;
}

// Root mean square and sign changes of a stretch: a tone is loud enough and changes sign.
struct Loudness {
    double rms = 0.0;
    int signChanges = 0;
};

Loudness Measure(const std::vector<std::int16_t>& capture, std::size_t from, std::size_t to) {
    Loudness loudness;
    double sum = 0.0;
    for (std::size_t i = from; i < to; i += kMixChannels) {
        sum += static_cast<double>(capture[i]) * capture[i];
        if (i >= from + kMixChannels && (capture[i] < 0) != (capture[i - kMixChannels] < 0))
            ++loudness.signChanges;
    }
    loudness.rms = std::sqrt(sum / static_cast<double>((to - from) / kMixChannels));
    return loudness;
}

void WriteFixtureStage(const std::string& enemies = "0\r\n") {
    auto rows = FloorMap(40);
    rows[17][12] = '9';
    WriteFile(MapPath(1), MapFileText(40, 24, "560 300 600 400", rows));
    WriteFile(EnemyPath(1), enemies);
    std::filesystem::create_directories("resource/image");
    std::filesystem::create_directories("resource/music");
    WriteSolidPng("resource/image/start_img.png", kScreenWidth, kScreenHeight, kTitleColor);
    WriteSolidPng("resource/image/bg_stage1.png", 960, kScreenHeight, kBackgroundColor);
    WriteSolidPng("resource/image/tile1.png", 20, 20, kTileColor);
    WriteSolidPng("resource/image/player.png", 140, 40, kPlayerColor);
    WriteStageTune("resource/music/bgm_stage1.mp3");
    WriteJewelEffect("resource/music/se_itemget.wav");
}

class GameRunTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        vorna::testing::ResetEngineState();
        vorna::g_runState.graphicsOff = 0;
        vorna::g_runState.soundOff = 0;
        vorna::g_runState.inputOff = 0;
        std::remove(kCaptureFile);
        g_run = RunRecord{};
        AfterFrameObserver = ObserveFrame;
    }
    void TearDown() override {
        AfterFrameObserver = nullptr;
        GameTest::TearDown();
    }

    vorna::test::ScopedEnvironment video_{"SDL_VIDEODRIVER", "offscreen"};
    vorna::test::ScopedEnvironment audio_{"SDL_AUDIODRIVER", "disk"};
    vorna::test::ScopedEnvironment captureFile_{"SDL_DISKAUDIOFILE", kCaptureFile};
};

TEST_F(GameRunTest, TitleToTheGoalOfAFixtureStage) {
    WriteFixtureStage();
    g_run.script = LoadScript("fixture_stage.txt");
    ASSERT_FALSE(g_run.script.empty());

    EXPECT_EQ(RunTambrix(), 0);

    EXPECT_LT(g_run.frame, kFrameLimit) << "the script's close came through";
    EXPECT_EQ(g_run.drawScreen, DRAWSCREEN_BACK)
        << "the frames are drawn out of view, even after the screen mode's restart";
    EXPECT_TRUE(g_run.reachedResult) << "the goal was reached; the run ended in state " << CurrentState;
    EXPECT_EQ(CurrentStage, 2);
    EXPECT_GT(g_run.jewelFrame, 0) << "the jewel on the way was taken";

    ASSERT_TRUE(g_run.title.taken) << "no read-back of the title";
    EXPECT_LE(ChannelDistance(g_run.title.At(320, 240), kTitleColor), kColorTolerance);
    ASSERT_TRUE(g_run.setUp.taken) << "no read-back of the set-up frame";
    EXPECT_EQ(g_run.setUp.At(320, 240), 0u) << "the set-up frame draws nothing on the erased screen";
    EXPECT_EQ(g_run.setUp.At(100, 390), 0u) << "the set-up frame draws nothing on the erased screen";
    ASSERT_TRUE(g_run.play.taken) << "no read-back of a play frame";
    EXPECT_LE(ChannelDistance(g_run.play.At(600, 100), kBackgroundColor), kColorTolerance) << "background";
    EXPECT_LE(ChannelDistance(g_run.play.At(100, 390), kTileColor), kColorTolerance) << "floor tile";
    EXPECT_LE(
        ChannelDistance(g_run.play.At(g_run.playerScreenX + 10, g_run.playerScreenY + 20), kPlayerColor),
        kColorTolerance)
        << "player";

    const std::vector<std::int16_t> capture = ReadCapture();
    const std::size_t effect = FindEffect(capture);
    ASSERT_NE(effect, std::string::npos) << "no jewel effect in " << capture.size() << " captured samples";
    // Half a second before the jewel only the stage tune plays.
    const std::size_t half = kMixRate * kMixChannels / 2;
    ASSERT_GT(effect, half);
    const Loudness tune = Measure(capture, effect - half, effect);
    EXPECT_GT(tune.rms, 100.0) << "the stage tune sounds before the jewel";
    EXPECT_GT(tune.signChanges, 50) << "as a tone";
    // The result screen, shown for most of a second before the close, is silent: the goal stopped the tune.
    ASSERT_GT(capture.size(), half);
    EXPECT_EQ(Measure(capture, capture.size() - half, capture.size()).rms, 0.0) << "the goal stops the tune";
}

// The frame in which a miss ends the play is drawn like the play frames before it, with the software
// renderer as with the device: the stage's picture, not an erased screen.
class MissFrameTest : public GameRunTest, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        SetUseHardwareDrawing(1);
        GameRunTest::TearDown();
    }
};

TEST_P(MissFrameTest, ShowsThePlayOnTheFrameOfAMiss) {
    // An enemy standing on the floor a few steps right of the player's start: walking right runs into it.
    WriteFixtureStage("1\r\n0 2 200 348 0\r\n");
    g_run.script = LoadScript("fixture_miss.txt");
    SetUseHardwareDrawing(GetParam());

    EXPECT_EQ(RunTambrix(), 0);

    EXPECT_EQ(LifeCount, kStartLives - 1) << "the run ended in state " << CurrentState;
    ASSERT_TRUE(g_run.miss.taken) << "no read-back of the frame of the miss";
    EXPECT_LE(ChannelDistance(g_run.miss.At(600, 100), kBackgroundColor), kColorTolerance) << "background";
    EXPECT_LE(ChannelDistance(g_run.miss.At(600, 390), kTileColor), kColorTolerance) << "floor tile";
}

INSTANTIATE_TEST_SUITE_P(BothDrawings, MissFrameTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "Device" : "Software";
                         });

// The runs over the repository's data. A screen that waits for Enter gets it once it has shown this long.
constexpr int kScreenShowFrames = 30;
constexpr int kWholeGameFrameLimit = 4000;
// Pixels of a read-back that lie within the colour tolerance of the expected picture.
constexpr double kMatchingShare = 0.97;
// The jewel effect's opening against a stretch of the capture: shape, whatever the mixer's level.
constexpr int kEffectOpeningFrames = 2048;
constexpr double kEffectLikeness = 0.8;
// The HUD's texts lie in this box of the screen; the play frame's comparison leaves it out.
constexpr int kHudRight = 320;
constexpr int kHudBottom = 80;
constexpr int kCellSize = 20;

// The stages' own scripts count play frames from 1: a step for frame p is pushed after frame p - 1. Their
// last steps let the keys up after the goal, when the next stage already counts.
void ApplyStageScript() {
    const std::vector<ScriptStep>& script = g_run.stageScripts[g_run.playingStage];
    while (g_run.nextStageStep < script.size() &&
           g_run.playAnchor + script[g_run.nextStageStep].frame - 1 == g_run.frame) {
        Apply(script[g_run.nextStageStep++]);
    }
}

void FollowStateChange(int before) {
    if (CurrentState == before) return;
    g_run.stateSince = g_run.frame;
    if (before == GAMESTATE_SETUP && CurrentState == GAMESTATE_PLAY) {
        g_run.playAnchor = g_run.frame;
        g_run.playingStage = CurrentStage;
        g_run.nextStageStep = 0;
    }
    if (before == GAMESTATE_PLAY) {
        const bool goal = CurrentState == GAMESTATE_RESULT || CurrentState == GAMESTATE_ALLCLEAR;
        (goal ? g_run.goals : g_run.misses) += 1;
    }
}

// Enter on the title and on each result screen, held for one frame; not on the screen the run closes on,
// where it would stay down into the next run of this process.
void PressEnterOnScreens() {
    if (g_run.enterDown) {
        plat::testing::PushKey(SDL_SCANCODE_RETURN, false);
        g_run.enterDown = false;
        return;
    }
    const bool waiting = (CurrentState == GAMESTATE_TITLE || CurrentState == GAMESTATE_RESULT) &&
                         CurrentState != g_run.closeState;
    if (waiting && g_run.frame - g_run.stateSince == kScreenShowFrames) {
        plat::testing::PushKey(SDL_SCANCODE_RETURN, true);
        g_run.enterDown = true;
    }
}

void ObserveStagesRun() {
    ++g_run.frame;
    const int before = g_run.lastState;
    RecordWhatShows();
    FollowStateChange(before);
    ApplyStageScript();
    PressEnterOnScreens();
    const bool done = CurrentState == g_run.closeState && g_run.frame - g_run.stateSince == kScreenShowFrames;
    if (done || g_run.frame == kWholeGameFrameLimit) vorna::testing::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

// An image file of the repository's data, decoded by the engine's readers.
class DataImage {
  public:
    explicit DataImage(const std::string& name) {
        const std::string path = std::string(TAMBRIX_RESOURCE_DIR) + "/image/" + name;
        loaded_ = vorna::LoadPixelImage(path.c_str(), nullptr, 0, 0, &image_, 0) == 0;
        EXPECT_TRUE(loaded_) << path;
    }
    ~DataImage() {
        if (loaded_) vorna::FreePixelImage(&image_);
    }
    DataImage(const DataImage&) = delete;
    DataImage& operator=(const DataImage&) = delete;

    bool loaded() const { return loaded_; }
    int width() const { return image_.width; }
    std::uint32_t At(int x, int y) const { return vorna::ReadPixelAsARGB8(&image_, x, y) & 0xFFFFFF; }

  private:
    vorna::PIXELIMAGE image_{};
    bool loaded_ = false;
};

// Counts the read-back's pixels against the colours the picture should show there.
struct Likeness {
    int compared = 0;
    int matching = 0;
    void Add(std::uint32_t seen, std::uint32_t expected) {
        ++compared;
        if (ChannelDistance(seen, expected) <= kColorTolerance) ++matching;
    }
    double Share() const { return compared == 0 ? 0.0 : static_cast<double>(matching) / compared; }
};

Likeness CompareWithImage(const Picture& picture, const DataImage& image) {
    Likeness likeness;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) likeness.Add(picture.At(x, y), image.At(x, y));
    }
    return likeness;
}

bool InsideBox(int x, int y, int left, int top, int width, int height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// Whether a moving figure or the HUD may cover the pixel (a margin of a pixel for the truncations).
bool CoveredByFigure(int x, int y) {
    if (InsideBox(x, y, 0, 0, kHudRight, kHudBottom)) return true;
    if (InsideBox(x, y, g_run.playerScreenX - 1, g_run.playerScreenY - 1, 22, 42)) return true;
    for (const ENEMYRECORD& enemy : g_run.playEnemies) {
        if (InsideBox(x, y, g_run.playMapScroll + static_cast<int>(enemy.x) - 1,
                      static_cast<int>(enemy.y) - 1, enemy.width + 2, enemy.height + 2))
            return true;
    }
    return false;
}

// The stage-1 play frame against the picture its map and images make: the background where the cell is
// empty (or solid but not drawn), the tile where a plain tile lies; the figures and the HUD left out.
Likeness CompareWithStageOne(const Picture& picture, const DataImage& background, const DataImage& tile1,
                             const DataImage& tile2) {
    Likeness likeness;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (CoveredByFigure(x, y)) continue;
            const int mapX = x - g_run.playMapScroll;
            const int code = g_run.playMap[y / kCellSize][mapX / kCellSize];
            const std::uint32_t seen = picture.At(x, y);
            if (code == 0 || (code >= 5 && code <= 8)) {
                likeness.Add(seen, background.At(x - g_run.playBackgroundScroll, y));
            } else if (code == 1 || code == 2) {
                likeness.Add(seen, (code == 1 ? tile1 : tile2).At(mapX % kCellSize, y % kCellSize));
            }
        }
    }
    return likeness;
}

// The effect's samples (mono, 16 bits): the bytes after the "data" tag and its size.
std::vector<std::int16_t> ReadEffect(const std::string& name) {
    std::ifstream file(std::string(TAMBRIX_RESOURCE_DIR) + "/music/" + name, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(file), {}};
    constexpr std::size_t kChunkHeadBytes = 8;
    const std::size_t data = raw.find("data");
    if (data == std::string::npos) return {};
    const std::size_t start = data + kChunkHeadBytes;
    std::vector<std::int16_t> samples(raw.size() > start ? (raw.size() - start) / 2 : 0);
    std::memcpy(samples.data(), raw.data() + start, samples.size() * 2);
    return samples;
}

// The first frame of the capture's left channel from which the effect's opening follows in shape
// (normalised correlation), or npos.
std::size_t FindEffectOpening(const std::vector<std::int16_t>& capture,
                              const std::vector<std::int16_t>& effect) {
    const std::size_t frames = capture.size() / kMixChannels;
    double effectEnergy = 0.0;
    for (int i = 0; i < kEffectOpeningFrames; ++i) effectEnergy += static_cast<double>(effect[i]) * effect[i];
    for (std::size_t start = 0; start + kEffectOpeningFrames < frames; ++start) {
        double product = 0.0;
        double energy = 0.0;
        for (int i = 0; i < kEffectOpeningFrames; ++i) {
            const double sample = capture[(start + i) * kMixChannels];
            product += sample * effect[i];
            energy += sample * sample;
        }
        if (energy > 0.0 && product / std::sqrt(energy * effectEnergy) > kEffectLikeness) return start;
    }
    return std::string::npos;
}

// The result backdrop is shared by every result, and a grade letter is drawn only where its value lies in
// a band (and the score only after stage 1): each spot of a grade shows the plain panel around it, so
// that a grade left undrawn leaves nothing behind.
TEST(ResultBackdropTest, GradeSpotsShowThePlainPanel) {
    const DataImage backdrop("BG_Option.png");
    ASSERT_TRUE(backdrop.loaded());
    constexpr int kGradeSpotX = 463;
    constexpr int kPanelBeyondGradeX = 540;
    constexpr int kPanelTolerance = 16;
    for (int rowY : {150, 300}) {
        for (int y = rowY; y < rowY + 40; y += 8) {
            EXPECT_LE(ChannelDistance(backdrop.At(kGradeSpotX, y), backdrop.At(kPanelBeyondGradeX, y)),
                      kPanelTolerance)
                << "y " << y;
        }
    }
}

class DataRunTest : public GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // The game reads resource/ relative to its working directory: a link to the repository's data.
        std::filesystem::create_directory_symlink(TAMBRIX_RESOURCE_DIR, "resource");
        for (int stage = 1; stage <= kStageCount; ++stage) {
            const std::string name = "stage" + std::to_string(stage) + ".txt";
            g_run.stageScripts[stage] = LoadScript(name.c_str());
        }
        AfterFrameObserver = ObserveStagesRun;
    }
};

TEST_F(DataRunTest, TitleToTheGoalOfStageOneShowsAndSoundsThePlay) {
    g_run.closeState = GAMESTATE_RESULT;

    EXPECT_EQ(RunTambrix(), 0);

    EXPECT_EQ(g_run.goals, 1) << "the run ended in state " << CurrentState;
    EXPECT_EQ(g_run.misses, 0);
    EXPECT_EQ(CurrentStage, 2);
    EXPECT_GT(g_run.jewelFrame, 0) << "a jewel on the way was taken";

    ASSERT_TRUE(g_run.title.taken) << "no read-back of the title";
    const DataImage title("start_img.png");
    ASSERT_TRUE(title.loaded());
    EXPECT_GE(CompareWithImage(g_run.title, title).Share(), kMatchingShare) << "the title picture";

    ASSERT_TRUE(g_run.play.taken) << "no read-back of a play frame";
    const DataImage background("bg_stage1.png");
    const DataImage tile1("tile1.png");
    const DataImage tile2("tile2.png");
    ASSERT_TRUE(background.loaded() && tile1.loaded() && tile2.loaded());
    const Likeness play = CompareWithStageOne(g_run.play, background, tile1, tile2);
    EXPECT_GT(play.compared, kScreenWidth * kScreenHeight / 2) << "most of the screen is background or tiles";
    EXPECT_GE(play.Share(), kMatchingShare) << "the stage as its map and images make it";
    const int middleX = g_run.playerScreenX + 10;
    const int middleY = g_run.playerScreenY + 20;
    EXPECT_GT(ChannelDistance(g_run.play.At(middleX, middleY),
                              background.At(middleX - g_run.playBackgroundScroll, middleY)),
              kColorTolerance)
        << "the player covers the background at its middle";

    const std::vector<std::int16_t> capture = ReadCapture();
    const std::vector<std::int16_t> jewelEffect = ReadEffect("se_itemget.wav");
    ASSERT_GT(jewelEffect.size(), static_cast<std::size_t>(kEffectOpeningFrames));
    const std::size_t effect = FindEffectOpening(capture, jewelEffect);
    ASSERT_NE(effect, std::string::npos) << "no jewel effect in " << capture.size() << " captured samples";
    const std::size_t half = kMixRate * kMixChannels / 2;
    ASSERT_GT(effect * kMixChannels, half);
    const Loudness tune = Measure(capture, effect * kMixChannels - half, effect * kMixChannels);
    EXPECT_GT(tune.rms, 100.0) << "the stage tune sounds before the jewel";
    EXPECT_GT(tune.signChanges, 50) << "as a tone";
    ASSERT_GT(capture.size(), half);
    EXPECT_EQ(Measure(capture, capture.size() - half, capture.size()).rms, 0.0) << "the goal stops the tune";
}

// Every stage's script, played in turn from the title as a player would, reaches its goal without a miss;
// the last goal shows the all-clear screen.
TEST_F(DataRunTest, EachStageScriptReachesItsGoal) {
    g_run.closeState = GAMESTATE_ALLCLEAR;

    EXPECT_EQ(RunTambrix(), 0);

    EXPECT_LT(g_run.frame, kWholeGameFrameLimit) << "the run closed on the all-clear screen";
    EXPECT_EQ(g_run.misses, 0);
    EXPECT_EQ(g_run.goals, kStageCount)
        << "the run ended in state " << CurrentState << " on stage " << CurrentStage;
    EXPECT_EQ(CurrentState, GAMESTATE_ALLCLEAR);
    EXPECT_EQ(LifeCount, kStartLives + kStageCount) << "a life for every goal";
}

}  // namespace
}  // namespace tambrix::test
