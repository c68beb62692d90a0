// The game's entry run in this process, as the program runs it: the offscreen video driver, SDL's disk
// audio driver capturing the mix, and keys injected as SDL events frame by frame from a recorded script,
// from the title to the goal of a fixture stage and out through the window's close button. The engine's
// screen read-back shows the title and a play frame; the captured audio holds the stage tune and the
// jewel effect.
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
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/transform/transform.h"
#include "platform_input/input_test_support.h"
#include "support/scoped_environment.h"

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

struct Picture {
    bool taken = false;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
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
    int playerScreenX = 0;
    int playerScreenY = 0;
    bool reachedResult = false;
    int jewelFrame = 0;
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

Picture ReadScreen() {
    Picture picture;
    vorna::PIXELIMAGE image{};
    if (vorna::LockDrawScreenPixels(vorna::INTRECT{0, 0, kScreenWidth, kScreenHeight}, &image, -1, 1, 0) !=
        0) {
        return picture;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            picture.pixels.push_back(vorna::ReadPixelAsARGB8(&image, x, y) & 0xFFFFFF);
    }
    vorna::UnlockDrawScreenPixels();
    picture.taken = true;
    return picture;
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
    if (CurrentState == GAMESTATE_TITLE && !g_run.title.taken && g_run.frame >= 3) g_run.title = ReadScreen();
    if (g_run.lastState == GAMESTATE_SETUP && !g_run.setUp.taken) g_run.setUp = ReadScreen();
    g_run.lastState = CurrentState;
    if (CurrentState == GAMESTATE_PLAY && !g_run.play.taken && PlayerX >= kPlayCaptureX) {
        g_run.play = ReadScreen();
        g_run.playerScreenX = static_cast<int>(PlayerX);
        g_run.playerScreenY = static_cast<int>(PlayerY);
    }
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

void WriteFixtureStage() {
    auto rows = FloorMap(40);
    rows[17][12] = '9';
    WriteFile(MapPath(1), MapFileText(40, 24, "560 300 600 400", rows));
    WriteFile(EnemyPath(1), "0\r\n");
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

}  // namespace
}  // namespace tambrix::test
