/*
 * Drives the engine's input path with synthetic SDL key events and posted window messages, then
 * checks what reaches the character queue and the input-state flags. The fixture starts the engine
 * before each test. Each key case pushes a press and a release, pumps every pending message, and
 * drains the queue, so no case sees bytes left over from another.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <string>
#include <vector>

#include "core/input/char_queue.h"
#include "core/input/input_state.h"
#include "core/input/key_input_state.h"
#include "core_input/input_engine_support.h"
#include "platform/window/message_queue.h"
#include "platform_input/input_test_support.h"

namespace vorna {
namespace {

using plat::testing::PushKey;

// Asserting on Start() inside SetUp ends the test before its body when the engine fails to start,
// instead of running cases against a half-started engine.
class TypedKeysTest : public testing::InputEngineTest {
  protected:
    void SetUp() override {
        InputEngineTest::SetUp();
        ASSERT_EQ(Start(), 0);
    }
};

// One key press to replay: the SDL scancode, the SDL modifier mask, and the exact bytes expected
// in the character queue afterwards. An empty string means the press must queue nothing.
struct TypedKeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    std::string queued;
};

// Keys reach the queue through the window procedure: editing keys as their control codes, and the
// characters the system makes of keys (Backspace, Tab, Enter, Escape, Ctrl with a letter) as they are.
TEST_F(TypedKeysTest, KeyEventsQueueTheCodesTheWindowProcedureGets) {
    const TypedKeyCase cases[] = {
        {"delete", SDL_SCANCODE_DELETE, KMOD_NONE, "\x10"},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, "\x1D"},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, "\x1C"},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, "\x1E"},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, "\x1F"},
        {"home", SDL_SCANCODE_HOME, KMOD_NONE, "\x1A"},
        {"end", SDL_SCANCODE_END, KMOD_NONE, "\x19"},
        {"page up", SDL_SCANCODE_PAGEUP, KMOD_NONE, "\x17"},
        {"page down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, "\x15"},
        {"backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\x08"},
        {"tab", SDL_SCANCODE_TAB, KMOD_NONE, "\x09"},
        {"return", SDL_SCANCODE_RETURN, KMOD_NONE, "\x0D"},
        {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1B"},
        {"ctrl+c", SDL_SCANCODE_C, KMOD_LCTRL, "\x03"},
        {"ctrl+v", SDL_SCANCODE_V, KMOD_LCTRL, "\x16"},
        {"ctrl+x", SDL_SCANCODE_X, KMOD_LCTRL, "\x18"},
        {"ctrl+b: no editing code", SDL_SCANCODE_B, KMOD_LCTRL, ""},
        {"a letter alone: its text comes as text input", SDL_SCANCODE_A, KMOD_NONE, ""},
    };
    // Each case is checked on its own, because TakeAllQueued empties the queue each time and the
    // failure message carries the case name.
    for (const TypedKeyCase& c : cases) {
        // Pushing the release as well as the press leaves the key up again, so a held key or
        // modifier does not carry into the next case.
        PushKey(c.scancode, true, c.mod);
        PushKey(c.scancode, false, c.mod);
        testing::PumpAll();
        EXPECT_EQ(testing::TakeAllQueued(), c.queued) << c.name;
    }
}

// Posting 0x46F with wParam 1 sets messageFlagA and 0x470 with 1 sets messageFlagB. Posting 0x46F
// again with wParam 2 clears only A, which shows that each message drives its own flag alone.
TEST_F(TypedKeysTest, TheInputMessagesSetAndClearTheirFlags) {
    const plat::WindowHandle window = g_windowState.mainWindow;
    plat::PostMessage(window, 0x46F, 1, 0);
    plat::PostMessage(window, 0x470, 1, 0);
    testing::PumpAll();
    EXPECT_EQ(g_inputState.messageFlagA, 1);
    EXPECT_EQ(g_inputState.messageFlagB, 1);
    plat::PostMessage(window, 0x46F, 2, 0);
    testing::PumpAll();
    EXPECT_EQ(g_inputState.messageFlagA, 0);
    EXPECT_EQ(g_inputState.messageFlagB, 1);
}

}  // namespace
}  // namespace vorna
