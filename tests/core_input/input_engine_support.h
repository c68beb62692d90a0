// The engine started with its input layer, the platform's input-method and joystick functions bound, and
// a millisecond clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>
#include <vorna.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/input/char_queue.h"
#include "core/input/input_state.h"
#include "core/winapi/winapi_table.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/input/input_system.h"
#include "platform/input/key_tracker.h"
#include "platform/input/module_functions.h"

namespace vorna::testing {

inline std::uint32_t g_fakeMilliseconds = 1000;

inline std::uint32_t FakeTimeGetTime() {
    return g_fakeMilliseconds;
}

inline constexpr plat::InputFault kAllInputFaults[] = {
    plat::InputFault::CreateGeneration7,   plat::InputFault::CreateGeneration8,
    plat::InputFault::Initialize,          plat::InputFault::CreateMouse,
    plat::InputFault::MouseFormat,         plat::InputFault::MouseCooperation,
    plat::InputFault::CreateKeyboard,      plat::InputFault::KeyboardFormat,
    plat::InputFault::KeyboardCooperation, plat::InputFault::KeyboardNotification,
    plat::InputFault::KeyboardAcquire,
};

// Everything the character queue holds, taken character by character.
inline std::string TakeAllQueued() {
    std::string taken;
    char character[2];
    for (int size; (size = TakeInputChar(character, 1)) != 0;)
        taken.append(character, static_cast<std::size_t>(size));
    return taken;
}

// Dispatches everything waiting (a pump pass takes at most 5 messages).
inline void PumpAll() {
    for (int pass = 0; pass < 10; ++pass) ASSERT_EQ(HandleMessages(), 0);
}

class InputEngineTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        plat::RegisterInputModuleFunctions();
        g_runState.inputOff = 0;
        g_inputState = INPUTSTATE{};
        plat::ReleaseAllKeys();
    }
    void TearDown() override {
        // An inactive window would hold the end sequence's pump.
        g_windowState.runInBackground = 1;
        EngineTest::TearDown();
        for (plat::InputFault fault : kAllInputFaults) plat::SetInputFault(fault, false);
        plat::ReleaseAllKeys();
    }

    // Starts the engine and gives it the hand-moved clock.
    int Start() {
        const int result = InitializeEngine();
        if (result == 0) g_winApi.timeGetTime = FakeTimeGetTime;
        return result;
    }

    // The DirectInput key codes GetAllKeyStates reports down, read a millisecond after the last read.
    static std::vector<int> KeysDown() {
        ++g_fakeMilliseconds;
        char states[256];
        EXPECT_EQ(GetAllKeyStates(states), 0);
        std::vector<int> down;
        for (int i = 0; i < 256; ++i) {
            if (states[i] != 0) down.push_back(i);
        }
        return down;
    }
};

}  // namespace vorna::testing
