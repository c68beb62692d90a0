#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <vector>

#include "core/activation/activation.h"
#include "core_lifecycle/engine_test_support.h"

namespace vorna {
namespace {

struct HookCounts {
    int pauses = 0;
    int resumes = 0;
    int callbacks = 0;
};

HookCounts g_counts;

int CountSoundSuspend(int suspend) {
    ++(suspend != 0 ? g_counts.pauses : g_counts.resumes);
    return 0;
}

void CountActivationCallback(int, void*) {
    ++g_counts.callbacks;
}

struct ActivationCase {
    const char* name;
    std::vector<std::uint8_t> events;
    int runInBackground;
    int active;
    int minimised;
    int pauses;
    int resumes;
    int callbacks;  // only WM_ACTIVATE reaches the application's callback
};

class ActivationSequenceTest : public testing::EngineTest,
                               public ::testing::WithParamInterface<ActivationCase> {
  protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        g_counts = HookCounts{};
        g_activationHooks = ACTIVATIONHOOKS{};
        g_activationHooks.suspendAllSounds = CountSoundSuspend;
    }
    void TearDown() override {
        g_activationHooks = ACTIVATIONHOOKS{};
        testing::EngineTest::TearDown();
    }
};

TEST_P(ActivationSequenceTest, GivesActiveFlagAndPlaybackHooks) {
    const ActivationCase& c = GetParam();
    g_windowState.runInBackground = c.runInBackground;
    ASSERT_EQ(InitializeEngine(), 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(HandleMessages(), 0);
    g_windowState.activationCallback = CountActivationCallback;

    for (std::uint8_t event : c.events) testing::PushWindowEvent(event);
    ASSERT_EQ(HandleMessages(), 0);

    EXPECT_EQ(g_windowState.active, c.active);
    EXPECT_EQ(g_windowState.minimised, c.minimised);
    EXPECT_EQ(g_counts.pauses, c.pauses);
    EXPECT_EQ(g_counts.resumes, c.resumes);
    EXPECT_EQ(g_counts.callbacks, c.callbacks);
    if (c.active == 0) g_windowState.runInBackground = 1;  // lets the end sequence's pump pass
}

const ActivationCase kActivationCases[] = {
    {"FocusLost", {SDL_WINDOWEVENT_FOCUS_LOST}, 0, 0, 0, 1, 0, 1},
    {"FocusLostAndBack", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 0, 1, 0, 1, 1, 2},
    {"FocusLostTwice", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST}, 0, 0, 0, 1, 0, 1},
    {"GainedWhileActive", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0, 1, 0, 0, 0, 0},
    {"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, 0, 0, 1, 1, 0, 1},
    {"MinimisedAndRestored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, 0, 1, 0, 1, 1, 2},
    {"BackgroundKeepsPlaying", {SDL_WINDOWEVENT_FOCUS_LOST}, 1, 0, 0, 0, 0, 1},
    {"BackgroundLostAndBack", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 1, 1, 0, 0, 0, 2},
};

INSTANTIATE_TEST_SUITE_P(Sequences, ActivationSequenceTest, ::testing::ValuesIn(kActivationCases),
                         [](const ::testing::TestParamInfo<ActivationCase>& info) {
                             return info.param.name;
                         });

TEST(HandleActivationTest, MinimisedActivationCountsAsInactive) {
    testing::ResetEngineState();
    g_windowState.active = 1;
    const int activeButMinimised = 1 | (1 << 16);
    EXPECT_EQ(HandleActivation(activeButMinimised, 0), 0);
    EXPECT_EQ(g_windowState.active, 0);
    EXPECT_EQ(HandleActivation(1, 0), 0);
    EXPECT_EQ(g_windowState.active, 1);
}

}  // namespace
}  // namespace vorna
