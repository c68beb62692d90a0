/*
 * Checks how the engine answers window activation: the active and minimised flags, the sound
 * suspend hook, and the application's activation callback, counted through stubs placed in the
 * global hook table. The parameterised suite replays SDL window-event sequences through a started
 * engine's message pump. The HandleActivation tests call the handler directly, including the
 * full-screen path where lost graphics make the engine close itself. g_activationHooks is global,
 * so each test clears it both before it starts and after it ends.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <vector>

#include "core/activation/activation.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/window/message_queue.h"
#include "support/stand_in_window.h"

namespace vorna {
namespace {

// Counters written only by the stubs below. Each fixture resets them, so a test sees only the
// calls made during its own run.
struct HookCounts {
    int pauses = 0;
    int resumes = 0;
    int callbacks = 0;
};

HookCounts g_counts;

// A nonzero argument counts as a pause and zero as a resume, so one hook tells the tests both
// directions of the sound suspend.
int CountSoundSuspend(int suspend) {
    ++(suspend != 0 ? g_counts.pauses : g_counts.resumes);
    return 0;
}

void CountActivationCallback(int, void*) {
    ++g_counts.callbacks;
}

// One event sequence with runInBackground as input, and the flags and hook counts expected after a
// single HandleMessages call.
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
    // runInBackground is set before InitializeEngine so the engine starts with the mode under
    // test.
    g_windowState.runInBackground = c.runInBackground;
    ASSERT_EQ(InitializeEngine(), 0);
    // Ten pump rounds take in the start-up traffic. The callback is installed only afterwards, so
    // activation during start-up does not count towards the expected callbacks.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(HandleMessages(), 0);
    g_windowState.activationCallback = CountActivationCallback;

    for (std::uint8_t event : c.events) testing::PushWindowEvent(event);
    // One HandleMessages call must handle the whole pushed sequence; the expected counts depend on
    // that.
    ASSERT_EQ(HandleMessages(), 0);

    EXPECT_EQ(g_windowState.active, c.active);
    EXPECT_EQ(g_windowState.minimised, c.minimised);
    EXPECT_EQ(g_counts.pauses, c.pauses);
    EXPECT_EQ(g_counts.resumes, c.resumes);
    EXPECT_EQ(g_counts.callbacks, c.callbacks);
    if (c.active == 0) g_windowState.runInBackground = 1;  // lets the end sequence's pump pass
}

// For example, FocusLostTwice expects one pause and one callback, because the second loss finds
// the window already inactive. BackgroundKeepsPlaying expects no pause with runInBackground 1, yet
// still one callback.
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

// The cases are named by their name field, so a failure names its sequence.
INSTANTIATE_TEST_SUITE_P(Sequences, ActivationSequenceTest, ::testing::ValuesIn(kActivationCases),
                         [](const ::testing::TestParamInfo<ActivationCase>& info) {
                             return info.param.name;
                         });

TEST(HandleActivationTest, MinimisedActivationCountsAsInactive) {
    testing::ResetEngineState();
    g_windowState.active = 1;
    // 65537: the low half says active and the high half is nonzero, and the handler must still
    // count the window as inactive. A plain 1 afterwards makes it active again.
    const int activeButMinimised = 1 | (1 << 16);
    EXPECT_EQ(HandleActivation(activeButMinimised, 0), 0);
    EXPECT_EQ(g_windowState.active, 0);
    EXPECT_EQ(HandleActivation(1, 0), 0);
    EXPECT_EQ(g_windowState.active, 1);
}

// The answers the graphics and restore-handler stubs give, and the flags the case puts into
// g_windowState.
struct FullScreenDeactivation {
    int graphicsRun;  // what the graphics system's part of the deactivation answers
    int restoreHandler;
    int userWindowMode;
    int alreadyClosing;
};

FullScreenDeactivation g_deactivation;

int AnswerGraphicsRun() {
    return g_deactivation.graphicsRun;
}

int AnswerRestoreHandler() {
    return g_deactivation.restoreHandler;
}

// Removes every queued message of the window while counting WM_CLOSE, so it also empties that
// queue before the next case.
int CountPostedCloses(plat::WindowHandle window) {
    int closes = 0;
    plat::Message message{};
    while (plat::PeekMessage(&message, plat::PeekScope::OneWindow, window, plat::PeekAction::Remove)) {
        if (message.message == plat::WM_CLOSE) ++closes;
    }
    return closes;
}

// A full screen whose graphs can not come back closes the engine: one WM_CLOSE, the closing flag, -1; it
// stays when a restore handler, user-window mode or a stopped graphics system makes the loss harmless.
TEST(HandleActivationTest, FullScreenDeactivationClosesWhenGraphsCanNotBeRestored) {
    struct Case {
        const char* what;
        FullScreenDeactivation setup;
        int result, closes, closing, pauses;
    };
    // For example, "no restore handler" has graphics running, no handler, no user-window mode and
    // no close in progress. HandleActivation then returns -1, posts one WM_CLOSE and sets closing.
    // When closing is already set, it posts no second close.
    const Case cases[] = {
        {"no restore handler", {1, 0, 0, 0}, -1, 1, 1, 0},
        {"no restore handler while closing", {1, 0, 0, 1}, -1, 0, 1, 0},
        {"restore handler", {1, 1, 0, 0}, 0, 0, 0, 1},
        {"user window", {1, 0, 1, 0}, 0, 0, 0, 1},
        {"graphics not running", {0, 0, 0, 0}, 0, 0, 0, 1},
    };
    test::StandInMainWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ResetEngineState();
        ASSERT_TRUE(window.Open("FullScreenDeactivation"));
        // windowMode 0 takes the full-screen path. Composition starts switched off so the check at
        // the end can see whether deactivation gave it back.
        g_windowState.windowMode = 0;
        g_windowState.compositionDisabled = 1;
        g_windowState.userWindowMode = c.setup.userWindowMode;
        g_windowState.closing = c.setup.alreadyClosing;
        // The stubs read g_deactivation, so copying the case here chooses what they answer.
        g_deactivation = c.setup;
        g_counts = HookCounts{};
        g_activationHooks = ACTIVATIONHOOKS{};
        g_activationHooks.suspendAllSounds = CountSoundSuspend;
        g_activationHooks.shutDownGraphicsDevice = AnswerGraphicsRun;
        g_activationHooks.hasGraphRestoreHandler = AnswerRestoreHandler;

        EXPECT_EQ(HandleActivation(0, 0), c.result);
        EXPECT_EQ(g_windowState.active, 0);
        EXPECT_EQ(CountPostedCloses(window.handle()), c.closes);
        EXPECT_EQ(g_windowState.closing, c.closing);
        EXPECT_EQ(g_counts.pauses, c.pauses);
        // Composition the engine switched off for full screen is the desktop's again.
        EXPECT_EQ(g_windowState.compositionDisabled, c.setup.graphicsRun != 0 ? 0 : 1);
        // The window is closed and opened again for each case, so each HandleActivation call
        // starts from a fresh window.
        window.Close();
    }
    // The hooks and state are cleared after the loop, because they point at this test's stubs.
    g_activationHooks = ACTIVATIONHOOKS{};
    testing::ResetEngineState();
}

}  // namespace
}  // namespace vorna
