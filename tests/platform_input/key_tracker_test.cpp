/*
 * Drives the key tracker with queued SDL key, mouse and focus events and checks the two key tables
 * and the mouse totals it keeps. Each test pushes events, lets RecordingWindow::Drain deliver
 * them, and then reads both tables through ReadState. Only entries carrying kKeyDownBit are
 * compared. The fixture starts tracking and releases every key before and after each test, so no
 * test inherits another's held keys.
 */
#include "platform/input/key_tracker.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/virtual_keys.h"
#include "platform_input/input_test_support.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::PushKey;
using testing::RecordingWindow;

struct KeyState {
    std::uint8_t virtualKeys[kKeyTableSize];
    std::uint8_t directInput[kKeyTableSize];
};

// Snapshots the virtual-key table and then the direct-input table; nothing is drained between the
// two reads.
KeyState ReadState() {
    KeyState state{};
    GetKeyboardState(state.virtualKeys);
    ReadDirectInputKeys(state.directInput);
    return state;
}

// Indexes of entries with the down bit set, ascending; expected vectors must be sorted, which is
// why the focus test expects {0x01, 0x25} whatever order the events were pushed in.
std::vector<int> DownEntries(const std::uint8_t* table) {
    std::vector<int> down;
    for (int i = 0; i < kKeyTableSize; ++i) {
        if ((table[i] & kKeyDownBit) != 0) down.push_back(i);
    }
    return down;
}

class KeyTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartKeyTracking();
        ReleaseAllKeys();
    }
    void TearDown() override { ReleaseAllKeys(); }
    // The fixture's window; its SDL id addresses the focus-lost event.
    RecordingWindow window_;
};

// The expected lists are the sorted down entries after the press; empty lists mean the key sets
// nothing in either table.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    std::vector<int> virtualKeys;
    std::vector<int> directInput;
};

// Modifier keys set two virtual entries each, and the keypad digits pick a different virtual entry
// with and without KMOD_NUM while keeping one direct-input code.
TEST_F(KeyTrackerTest, AKeyDownSetsItsVirtualKeysAndItsDirectInputCode) {
    const KeyCase cases[] = {
        {"return", SDL_SCANCODE_RETURN, KMOD_NONE, {0x0D}, {0x1C}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, {0x0D}, {0x9C}},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, {0x20}, {0x39}},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, {0x25}, {0xCB}},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, {0x26}, {0xC8}},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, {0x27}, {0xCD}},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, {0x28}, {0xD0}},
        {"left shift", SDL_SCANCODE_LSHIFT, KMOD_NONE, {0x10, 0xA0}, {0x2A}},
        {"right shift", SDL_SCANCODE_RSHIFT, KMOD_NONE, {0x10, 0xA1}, {0x36}},
        {"right ctrl", SDL_SCANCODE_RCTRL, KMOD_NONE, {0x11, 0xA3}, {0x9D}},
        {"left alt", SDL_SCANCODE_LALT, KMOD_NONE, {0x12, 0xA4}, {0x38}},
        {"keypad 8 with num lock", SDL_SCANCODE_KP_8, KMOD_NUM, {0x68}, {0x48}},
        {"keypad 8 without num lock", SDL_SCANCODE_KP_8, KMOD_NONE, {0x26}, {0x48}},
        {"keypad 0 without num lock", SDL_SCANCODE_KP_0, KMOD_NONE, {0x2D}, {0x52}},
        {"keypad 5 without num lock", SDL_SCANCODE_KP_5, KMOD_NONE, {0x0C}, {0x4C}},
        {"keypad divide", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, {0x6F}, {0xB5}},
        {"insert", SDL_SCANCODE_INSERT, KMOD_NONE, {0x2D}, {0xD2}},
        {"page down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {0x22}, {0xD1}},
        {"f11", SDL_SCANCODE_F11, KMOD_NONE, {0x7A}, {0x57}},
        {"unknown key", SDL_SCANCODE_F20, KMOD_NONE, {}, {}},
    };
    // Each case is pressed and released with a drain after each, so the next case starts with
    // nothing down and a release that leaves an entry set fails in its own case.
    for (const KeyCase& c : cases) {
        PushKey(c.scancode, true, c.mod);
        RecordingWindow::Drain();
        const KeyState down = ReadState();
        EXPECT_EQ(DownEntries(down.virtualKeys), c.virtualKeys) << c.name;
        EXPECT_EQ(DownEntries(down.directInput), c.directInput) << c.name;
        PushKey(c.scancode, false, c.mod);
        RecordingWindow::Drain();
        const KeyState up = ReadState();
        EXPECT_TRUE(DownEntries(up.virtualKeys).empty()) << c.name;
        EXPECT_TRUE(DownEntries(up.directInput).empty()) << c.name;
    }
}

// Return and keypad Enter share one virtual entry but keep separate direct-input codes, so the
// shared entry must stay down while either key holds it.
TEST_F(KeyTrackerTest, AnEntryTwoKeysHoldStaysDownUntilBothAreReleased) {
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    RecordingWindow::Drain();
    EXPECT_EQ(DownEntries(ReadState().virtualKeys), std::vector<int>{0x0D});
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    RecordingWindow::Drain();
    EXPECT_TRUE(DownEntries(ReadState().virtualKeys).empty());
}

// Pressed without num lock and released with it: the release must clear the entry its press set,
// not the one the lock state at release would pick.
TEST_F(KeyTrackerTest, AReleaseClearsWhatItsPressSetWhenNumLockChangedBetween) {
    PushKey(SDL_SCANCODE_KP_4, true, KMOD_NONE);
    PushKey(SDL_SCANCODE_KP_4, false, KMOD_NUM);
    RecordingWindow::Drain();
    EXPECT_TRUE(DownEntries(ReadState().virtualKeys).empty());
}

// Two presses without a release between them, as key repeat gives, must be undone by a single
// release.
TEST_F(KeyTrackerTest, RepeatedPressesCountOnce) {
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, false);
    RecordingWindow::Drain();
    EXPECT_TRUE(DownEntries(ReadState().directInput).empty());
}

TEST_F(KeyTrackerTest, LosingTheFocusLetsEveryKeyAndButtonGo) {
    PushKey(SDL_SCANCODE_LEFT, true);
    testing::PushButton(SDL_BUTTON_LEFT, true);
    RecordingWindow::Drain();
    // The left button and the left arrow together give {0x01, 0x25}.
    EXPECT_EQ(DownEntries(ReadState().virtualKeys), (std::vector<int>{0x01, 0x25}));
    testing::PushFocusLost(window_.sdlId());
    RecordingWindow::Drain();
    const KeyState state = ReadState();
    EXPECT_TRUE(DownEntries(state.virtualKeys).empty());
    EXPECT_TRUE(DownEntries(state.directInput).empty());
    EXPECT_EQ(ReadMouseTotals().buttons[0], 0);
}

TEST_F(KeyTrackerTest, MouseButtonsAndMotionAreKept) {
    // Totals are compared against this snapshot, so totals left by earlier tests do not matter.
    const MouseTotals before = ReadMouseTotals();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    testing::PushButton(SDL_BUTTON_RIGHT, true, 41, 31);
    RecordingWindow::Drain();
    const MouseTotals after = ReadMouseTotals();
    // Relative motion is summed from xrel and yrel, the wheel grows 120 per notch (2 gives 240),
    // and the position comes from the last event carrying one, the button at 41, 31 rather than
    // the motion at 40, 30.
    EXPECT_EQ(after.x - before.x, 5);
    EXPECT_EQ(after.y - before.y, -3);
    EXPECT_EQ(after.wheel - before.wheel, 240);
    EXPECT_EQ(after.positionX, 41);
    EXPECT_EQ(after.positionY, 31);
    EXPECT_EQ(after.buttons[1], kKeyDownBit);
    EXPECT_EQ(DownEntries(ReadState().virtualKeys), std::vector<int>{0x02});
}

}  // namespace
}  // namespace plat
