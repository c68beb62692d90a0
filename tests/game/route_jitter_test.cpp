// Each stage of the repository's data is won by play that is near the recorded route, not only by the
// route itself: with every key change of the stage's script moved by its own random offset of up to four
// frames either way, the game's logic, driven frame by frame, reaches the goal without a miss in at
// least nine of ten seeded tries per stage.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game_run_fixtures.h"
#include "game_test_support.h"

namespace tambrix::test {
namespace {

constexpr int kMaxShift = 4;
constexpr int kTries = 10;
constexpr int kWinsNeeded = 9;
// A try that has not reached the goal by then has lost its way (stage 2's timer ends at 6000).
constexpr int kPlayFrameLimit = 9000;

// One stretch in which a key is down: from its press frame up to, not including, its release frame.
struct KeyStretch {
    int key;
    int pressFrame;
    int releaseFrame;
};

int KeyCodeOf(const std::string& name) {
    if (name == "RETURN") return DIK_RETURN;
    if (name == "LEFT") return DIK_LEFT;
    if (name == "RIGHT") return DIK_RIGHT;
    ADD_FAILURE() << "unknown key in the script: " << name;
    return 0;
}

std::vector<KeyStretch> LoadStretches(const std::string& name) {
    std::ifstream file(ScriptPath(name.c_str()));
    EXPECT_TRUE(file.is_open()) << name;
    std::vector<KeyStretch> stretches;
    int lastFrame = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int frame = 0;
        std::string what;
        words >> frame >> what;
        lastFrame = std::max(lastFrame, frame);
        const int key = KeyCodeOf(what.substr(1));
        if (what[0] == '+') {
            stretches.push_back({key, frame, kPlayFrameLimit});
            continue;
        }
        const auto open = std::find_if(stretches.rbegin(), stretches.rend(), [key](const KeyStretch& s) {
            return s.key == key && s.releaseFrame == kPlayFrameLimit;
        });
        EXPECT_NE(open, stretches.rend()) << name << ": a release without its press: " << line;
        if (open != stretches.rend()) open->releaseFrame = frame;
    }
    // The script's last frame lets up the keys still down at the goal: that is no part of the play.
    for (KeyStretch& s : stretches) {
        if (s.releaseFrame == lastFrame) s.releaseFrame = kPlayFrameLimit;
    }
    return stretches;
}

// A player's timing: each press and each release off by its own few frames, a release never before the
// frame after its press. Stretches of one key that come to overlap just hold the key.
std::vector<KeyStretch> Jittered(std::vector<KeyStretch> stretches, unsigned seed) {
    std::mt19937 random(seed);
    const auto shift = [&random] { return static_cast<int>(random() % (2 * kMaxShift + 1)) - kMaxShift; };
    for (KeyStretch& s : stretches) {
        s.pressFrame = std::max(1, s.pressFrame + shift());
        s.releaseFrame = std::max(s.pressFrame + 1, s.releaseFrame + shift());
    }
    return stretches;
}

// Plays the stage from its set-up with the stretches' keys; true when the goal comes before any miss.
bool WinsStage(int stage, const std::vector<KeyStretch>& stretches) {
    ResetGameToProgramStart();
    BuildEnemyPatterns();
    CurrentStage = stage;
    CurrentState = GAMESTATE_SETUP;
    Frame();
    for (int playFrame = 1; playFrame <= kPlayFrameLimit && CurrentState == GAMESTATE_PLAY; ++playFrame) {
        char states[kKeyCodeCount] = {};
        for (const KeyStretch& s : stretches) {
            if (s.pressFrame <= playFrame && playFrame < s.releaseFrame) states[s.key] = 1;
        }
        AdvanceFrame(states);
    }
    return CurrentState == GAMESTATE_RESULT || CurrentState == GAMESTATE_ALLCLEAR;
}

class RouteJitterTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The game reads resource/ relative to its working directory: a link to the repository's data.
        std::filesystem::create_directory_symlink(TAMBRIX_RESOURCE_DIR, "resource");
    }
};

TEST_F(RouteJitterTest, EachStageIsWonWithTheRouteKeysOffByAFewFrames) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::vector<KeyStretch> route = LoadStretches("stage" + std::to_string(stage) + ".txt");
        ASSERT_FALSE(route.empty());
        EXPECT_TRUE(WinsStage(stage, route)) << "stage " << stage << ": the route itself";
        std::vector<unsigned> lostSeeds;
        for (unsigned seed = 1; seed <= kTries; ++seed) {
            if (!WinsStage(stage, Jittered(route, seed))) lostSeeds.push_back(seed);
        }
        EXPECT_LE(static_cast<int>(lostSeeds.size()), kTries - kWinsNeeded)
            << "stage " << stage << " lost with the seeds " << ::testing::PrintToString(lostSeeds);
    }
}

}  // namespace
}  // namespace tambrix::test
