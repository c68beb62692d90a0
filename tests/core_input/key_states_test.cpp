/*
 * Tests how key presses injected through SDL reach the engine's keyboard state as DirectInput key
 * codes. The fixture's KeysDown moves the fake clock on by one millisecond before reading, because
 * the state is read at most once per millisecond and a second read within the same millisecond
 * returns the earlier table. Other tests cover a layer that was off at start-up and is set up on
 * the first read, calls with no running engine, focus loss, each set-up step failing through
 * injected faults, and the keyboard-device route that gives each Enter key its own code.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/input/input_devices.h"
#include "core_input/input_engine_support.h"
#include "platform_input/input_test_support.h"

namespace vorna {
namespace {

using plat::testing::PushKey;
class KeyStatesTest : public testing::InputEngineTest {};

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    // The codes expected down, in ascending order because KeysDown scans the table from 0.
    std::vector<int> down;
};

// The keyboard as the system's key-state table reports it, translated into DirectInput key codes.
TEST_F(KeyStatesTest, InjectedKeysSetTheirDirectInputBytes) {
    ASSERT_EQ(Start(), 0);
    // On this default route, return and keypad enter each report both 0x1C and 0x9C. Keypad keys
    // follow num lock: without it, keypad 8 reports the same 0xC8 as up, while keypad 5 and num
    // lock itself report nothing.
    const KeyCase cases[] = {
        {"return", SDL_SCANCODE_RETURN, KMOD_NONE, {0x1C, 0x9C}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, {0x1C, 0x9C}},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, {0x39}},
        {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, {0x01}},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, {0xCB}},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, {0xCD}},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, {0xC8}},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, {0xD0}},
        {"home", SDL_SCANCODE_HOME, KMOD_NONE, {0xC7}},
        {"end", SDL_SCANCODE_END, KMOD_NONE, {0xCF}},
        {"insert", SDL_SCANCODE_INSERT, KMOD_NONE, {0xD2}},
        {"delete", SDL_SCANCODE_DELETE, KMOD_NONE, {0xD3}},
        {"page up", SDL_SCANCODE_PAGEUP, KMOD_NONE, {0xC9}},
        {"page down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {0xD1}},
        {"keypad 8, num lock on", SDL_SCANCODE_KP_8, KMOD_NUM, {0x48}},
        {"keypad 8, num lock off", SDL_SCANCODE_KP_8, KMOD_NONE, {0xC8}},
        {"keypad point, num lock on", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, {0x53}},
        {"keypad point, num lock off", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, {0xD3}},
        {"keypad 5, num lock off", SDL_SCANCODE_KP_5, KMOD_NONE, {}},
        {"keypad divide", SDL_SCANCODE_KP_DIVIDE, KMOD_NUM, {0xB5}},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, KMOD_NUM, {0x4E}},
        {"left shift", SDL_SCANCODE_LSHIFT, KMOD_NONE, {0x2A}},
        {"right shift", SDL_SCANCODE_RSHIFT, KMOD_NONE, {0x36}},
        {"left ctrl", SDL_SCANCODE_LCTRL, KMOD_NONE, {0x1D}},
        {"right ctrl", SDL_SCANCODE_RCTRL, KMOD_NONE, {0x9D}},
        {"left alt", SDL_SCANCODE_LALT, KMOD_NONE, {0x38}},
        {"right alt", SDL_SCANCODE_RALT, KMOD_NONE, {0xB8}},
        {"f1", SDL_SCANCODE_F1, KMOD_NONE, {0x3B}},
        {"f10", SDL_SCANCODE_F10, KMOD_NONE, {0x44}},
        {"f12", SDL_SCANCODE_F12, KMOD_NONE, {0x58}},
        {"a", SDL_SCANCODE_A, KMOD_NONE, {0x1E}},
        {"0", SDL_SCANCODE_0, KMOD_NONE, {0x0B}},
        {"caps lock", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, {0x3A}},
        {"num lock", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, {}},
    };
    for (const KeyCase& c : cases) {
        PushKey(c.scancode, true, c.mod);
        EXPECT_EQ(KeysDown(), c.down) << c.name;
        PushKey(c.scancode, false, c.mod);
        // Each key is released and checked up again, so no case leaves a key down for the next.
        EXPECT_TRUE(KeysDown().empty()) << c.name;
    }
}

TEST_F(KeyStatesTest, TwoReadsInOneMillisecondReadTheKeyboardOnce) {
    ASSERT_EQ(Start(), 0);
    ++testing::g_fakeMilliseconds;
    // The first read in a new millisecond returns 1, and a second read in the same millisecond
    // returns 0.
    EXPECT_EQ(UpdateKeyboardState(0), 1);
    EXPECT_EQ(UpdateKeyboardState(0), 0);

    PushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{0x39});
    PushKey(SDL_SCANCODE_RETURN, true);
    char states[256];
    ASSERT_EQ(GetAllKeyStates(states), 0);  // same millisecond: the state read before
    EXPECT_EQ(states[0x39], 1);
    // Return was pressed after the last read, so in the same millisecond it still reads up, also
    // through TestKeyDown.
    EXPECT_EQ(states[0x1C], 0);
    EXPECT_EQ(TestKeyDown(0x1C), 0);
    // One millisecond later a new read is taken: return's two codes and space are down.
    EXPECT_EQ(KeysDown(), (std::vector<int>{0x1C, 0x39, 0x9C}));
    EXPECT_EQ(TestKeyDown(0x39), 1);
    // Codes outside 0 to 255 report up instead of failing.
    EXPECT_EQ(TestKeyDown(-1), 0);
    EXPECT_EQ(TestKeyDown(256), 0);
    PushKey(SDL_SCANCODE_SPACE, false);
    PushKey(SDL_SCANCODE_RETURN, false);
}

TEST_F(KeyStatesTest, ALayerNotSetUpIsSetUpAndReportsEveryKeyUp) {
    g_runState.inputOff = 1;
    ASSERT_EQ(Start(), 0);
    // With input off at start-up, no input layer is set up.
    ASSERT_EQ(g_inputState.mode, INPUTMODE_NONE);
    // The window's own focus changes at start-up come first: a late focus loss would let the key go.
    testing::PumpAll();
    PushKey(SDL_SCANCODE_LEFT, true);
    HandleMessages();
    char states[256];
    // Filling the table with 0x55 shows whether the call writes every byte.
    std::memset(states, 0x55, sizeof states);
    ++testing::g_fakeMilliseconds;
    EXPECT_EQ(GetAllKeyStates(states), 0);
    // The read that sets up the layer reports every key up even though left is held; the next read
    // sees left down.
    EXPECT_EQ(std::string(states, sizeof states), std::string(sizeof states, '\0'));
    EXPECT_EQ(g_inputState.mode, INPUTMODE_DIRECTINPUT);
    EXPECT_EQ(KeysDown(), std::vector<int>{0xCB});
    PushKey(SDL_SCANCODE_LEFT, false);
}

TEST_F(KeyStatesTest, WithoutARunningEngineEveryKeyIsUpAndTheCallFails) {
    char states[256];
    std::memset(states, 0x55, sizeof states);
    // Without an engine the call fails but still clears the table, and it sets up no layer.
    EXPECT_EQ(GetAllKeyStates(states), -1);
    EXPECT_EQ(std::string(states, sizeof states), std::string(sizeof states, '\0'));
    EXPECT_EQ(GetAllKeyStates(nullptr), -1);
    EXPECT_EQ(TestKeyDown(0x39), -1);
    EXPECT_EQ(g_inputState.mode, INPUTMODE_NONE);
}

TEST_F(KeyStatesTest, LosingTheFocusLetsTheKeysGo) {
    ASSERT_EQ(Start(), 0);
    // The focus loss below leaves the window inactive; the fixture's tear-down sets this flag
    // because an inactive window would hold the pump.
    g_windowState.runInBackground = 1;
    PushKey(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{0xCD});
    testing::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Losing the focus releases the held key without any key-up event.
    EXPECT_TRUE(KeysDown().empty());
}

struct SetUpCase {
    const char* name;
    std::vector<plat::InputFault> faults;
    int started;
    std::int32_t mode;
    bool hasMouse;
    bool hasKeyboard;
    std::vector<const char*> logLines;
};

// A step of the set-up that fails falls back or leaves its device out; only the keyboard's notification
// fails the start. Either way the process goes on and the keyboard reads where the engine runs.
TEST_F(KeyStatesTest, SetUpFallsBackStepByStep) {
    using plat::InputFault;
    // If generation 7 fails, set-up falls back to generation 8 and still uses DirectInput. If both
    // fail, or initialisation fails, the joystick functions are used with no mouse or keyboard. A
    // failing mouse or keyboard step drops only that device. Only a failing keyboard notification
    // makes the start return -1 with no mode.
    const SetUpCase cases[] = {
        {"all there",
         {},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         true,
         {"DirectInput7 の取得中... 成功", "初期化成功", "マウスデバイスの初期化... 成功",
          "キーボードデバイスの初期化... 成功", "DirectInput 関連の初期化は正常に終了しました"}},
        {"generation 8",
         {InputFault::CreateGeneration7},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         true,
         {"DirectInput7 の取得中... 取得に失敗。", "エラーコード 0x",
          "DirectInput8 の取得を試みます...成功"}},
        {"no input system",
         {InputFault::CreateGeneration7, InputFault::CreateGeneration8},
         0,
         INPUTMODE_JOYSTICK_FUNCTIONS,
         false,
         false,
         {"DirectInput を使用しません。", "パッドの数は 0 個です", "入力関連の初期化をしました"}},
        {"initialisation fails",
         {InputFault::Initialize},
         0,
         INPUTMODE_JOYSTICK_FUNCTIONS,
         false,
         false,
         {"初期化に失敗。DirectInput8 の取得を試みます..."}},
        {"no mouse",
         {InputFault::CreateMouse},
         0,
         INPUTMODE_DIRECTINPUT,
         false,
         true,
         {"マウスデバイスの初期化... マウスデバイスの取得に失敗しました"}},
        {"mouse format",
         {InputFault::MouseFormat},
         0,
         INPUTMODE_DIRECTINPUT,
         false,
         true,
         {"マウスデバイスのデータ形式の設定に失敗しました"}},
        {"mouse cooperation",
         {InputFault::MouseCooperation},
         0,
         INPUTMODE_DIRECTINPUT,
         false,
         true,
         {"マウスデバイスの協調レベルの設定に失敗しました"}},
        {"no keyboard",
         {InputFault::CreateKeyboard},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         false,
         {"キーボードデバイスの取得に失敗しました"}},
        {"keyboard format",
         {InputFault::KeyboardFormat},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         false,
         {"キーボードデバイスのデータ形式の設定に失敗しました"}},
        {"keyboard cooperation",
         {InputFault::KeyboardCooperation},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         false,
         {"キーボードデバイスの協調レベルの設定に失敗しました"}},
        {"keyboard not acquired",
         {InputFault::KeyboardAcquire},
         0,
         INPUTMODE_DIRECTINPUT,
         true,
         false,
         {"キーボードデバイスの取得に失敗しました"}},
        {"keyboard notification",
         {InputFault::KeyboardNotification},
         -1,
         INPUTMODE_NONE,
         false,
         false,
         {"キーボードイベントのセットアップが失敗しました"}},
    };
    for (const SetUpCase& c : cases) {
        // Each case starts from a reset engine with input on and a blank input state; its faults
        // are switched off after TerminateEngine so none carry into the next case.
        testing::ResetEngineState();
        g_runState.inputOff = 0;
        g_inputState = INPUTSTATE{};
        for (InputFault fault : c.faults) plat::SetInputFault(fault, true);
        const int started = Start();
        EXPECT_EQ(started, c.started) << c.name;
        EXPECT_EQ(g_inputState.mode, c.mode) << c.name;
        EXPECT_EQ(g_inputState.mouse != nullptr, c.hasMouse) << c.name;
        EXPECT_EQ(g_inputState.keyboard != nullptr, c.hasKeyboard) << c.name;
        if (c.mode == INPUTMODE_JOYSTICK_FUNCTIONS) {
            EXPECT_EQ(g_inputState.padCount, 16) << c.name;
        }
        if (started == 0) {
            // Space must read even when the keyboard device is missing, because the keyboard is
            // only checked when the start succeeded.
            PushKey(SDL_SCANCODE_SPACE, true);
            EXPECT_EQ(KeysDown(), std::vector<int>{0x39}) << c.name;
            PushKey(SDL_SCANCODE_SPACE, false);
            EXPECT_TRUE(KeysDown().empty()) << c.name;
        }
        const std::vector<std::string> log = testing::ReadLogLines();
        for (const char* line : c.logLines)
            EXPECT_GE(testing::FindLogLine(log, line), 0) << c.name << ": " << line;
        TerminateEngine();
        for (InputFault fault : c.faults) plat::SetInputFault(fault, false);
    }
}

TEST_F(KeyStatesTest, TheKeyboardDeviceRoadReportsEachEnterKeyByItsOwnCode) {
    // Set before Start so that start-up takes the keyboard-device route, and the next line checks
    // that this route made a device.
    g_inputState.directInputKeyboardOnNewSystems = 1;
    ASSERT_EQ(Start(), 0);
    ASSERT_NE(g_inputState.keyboard, nullptr);
    // On this route return gives only 0x1C, keypad enter only 0x9C, and keypad 8 with num lock off
    // gives 0x48 instead of the default route's 0xC8.
    const KeyCase cases[] = {
        {"return", SDL_SCANCODE_RETURN, KMOD_NONE, {0x1C}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, {0x9C}},
        {"keypad 8, num lock off", SDL_SCANCODE_KP_8, KMOD_NONE, {0x48}},
        {"right ctrl", SDL_SCANCODE_RCTRL, KMOD_NONE, {0x9D}},
    };
    for (const KeyCase& c : cases) {
        PushKey(c.scancode, true, c.mod);
        EXPECT_EQ(KeysDown(), c.down) << c.name;
        PushKey(c.scancode, false, c.mod);
        EXPECT_TRUE(KeysDown().empty()) << c.name;
    }
}

}  // namespace
}  // namespace vorna
