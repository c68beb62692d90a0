/*
 * Checks how a controller attached before start-up becomes a pad record and how the JOYPAD
 * vibration fields drive its rumble. A VirtualPad stands for the controller and records each
 * rumble it receives in rumbles, which the tests clear before the call under test so the last
 * entry belongs to that call. Request writes a vibration request straight into the record,
 * RefreshJoypadEffects turns it into effects, UpdatePadVibrationTimers ends it on the hand-moved
 * clock, and HaltPadVibration stops it by pad number.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <string>
#include <vector>

#include "core/input/input_devices.h"
#include "core_input/input_engine_support.h"
#include "platform_input/input_test_support.h"

namespace vorna {
namespace {

using plat::testing::Rumble;
using plat::testing::VirtualPad;

class JoypadTest : public testing::InputEngineTest {
  protected:
    // The pad's last rumble, or none when the motors were not touched.
    static bool LastRumble(const VirtualPad& pad, Rumble* rumble) {
        if (pad.rumbles.empty()) return false;
        *rumble = pad.rumbles.back();
        return true;
    }

    // Mimics a vibration request: elapsed time is zero and the last update is the current fake
    // millisecond, so timers measure from here; -1 is the duration the untimed tests pass.
    static void Request(JOYPAD& record, std::int32_t power, std::int32_t duration) {
        record.vibrationRequested = 1;
        record.vibrationPower = power;
        record.vibrationDuration = duration;
        record.vibrationElapsed = 0;
        record.vibrationLastUpdate = static_cast<std::int32_t>(testing::g_fakeMilliseconds);
    }
};

TEST_F(JoypadTest, AnAttachedControllerBecomesAPadWithItsNames) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_inputState.padCount, 1);
    const JOYPAD& record = g_inputState.pads[0];
    EXPECT_NE(record.device, nullptr);
    EXPECT_NE(record.constantEffect, nullptr);
    EXPECT_NE(record.periodicEffect, nullptr);
    EXPECT_STREQ(record.productName, "Test Pad");
    // A newly added pad starts at power 10000, the value the strong case below maps to full
    // rumble.
    EXPECT_EQ(record.vibrationPower, 10000);
    const std::vector<std::string> log = testing::ReadLogLines();
    EXPECT_GE(testing::FindLogLine(log, "デバイスの製品登録名:Test Pad"), 0);
    EXPECT_GE(testing::FindLogLine(log, "ジョイパッドの追加は正常に終了しました"), 0);
    TerminateEngine();
}

struct VibrationCase {
    const char* name;
    std::int32_t power;
    bool active;
    Rumble expected;
};

TEST_F(JoypadTest, EffectsFollowTheVibrationRequestWhileActive) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_inputState.padCount, 1);
    // Power 10000 drives both motors to 0xFFFF and 5000 drives only the low one, while an inactive
    // window stops both effects whatever the power.
    const VibrationCase cases[] = {
        {"strong", 10000, true, {0xFFFF, 0xFFFF}},
        {"weak: the constant force only", 5000, true, {0xFFFF, 0}},
        {"inactive window: everything stops", 10000, false, {0, 0}},
    };
    for (const VibrationCase& c : cases) {
        JOYPAD& record = g_inputState.pads[0];
        g_windowState.active = c.active ? 1 : 0;
        Request(record, c.power, -1);
        pad.rumbles.clear();
        RefreshJoypadEffects();
        Rumble rumble{};
        if (c.active) {
            ASSERT_TRUE(LastRumble(pad, &rumble)) << c.name;
            EXPECT_EQ(rumble.low, c.expected.low) << c.name;
            EXPECT_EQ(rumble.high, c.expected.high) << c.name;
        } else {
            EXPECT_EQ(record.constantPlaying, 0) << c.name;
            EXPECT_EQ(record.periodicPlaying, 0) << c.name;
            // An inactive refresh may send no rumble at all; if it sends one, the low motor must
            // be off.
            if (LastRumble(pad, &rumble)) {
                EXPECT_EQ(rumble.low, 0) << c.name;
            }
        }
        g_windowState.active = 1;
        // Makes the window active again and halts pad 1, so the next case starts with no
        // vibration.
        HaltPadVibration(1);
    }
    TerminateEngine();
}

TEST_F(JoypadTest, ATimedVibrationEndsWhenItsTimeIsUp) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    ASSERT_EQ(Start(), 0);
    JOYPAD& record = g_inputState.pads[0];
    Request(record, 10000, 100);
    RefreshJoypadEffects();
    // Trace: requested at T with 100 ms, the pad still plays at T+60; at T+100 the elapsed time
    // reaches the duration and the request ends, leaving the power for the next request.
    testing::g_fakeMilliseconds += 60;
    UpdatePadVibrationTimers();
    EXPECT_EQ(record.vibrationRequested, 1);
    EXPECT_EQ(record.constantPlaying, 1);
    testing::g_fakeMilliseconds += 40;
    pad.rumbles.clear();
    UpdatePadVibrationTimers();
    EXPECT_EQ(record.vibrationRequested, 0);
    EXPECT_EQ(record.constantPlaying, 0);
    EXPECT_EQ(record.vibrationPower, 10000);
    Rumble rumble{};
    ASSERT_TRUE(LastRumble(pad, &rumble));
    EXPECT_EQ(rumble.low, 0);
    EXPECT_EQ(rumble.high, 0);
    TerminateEngine();
}

TEST_F(JoypadTest, HaltingTakesPadNumbersOneToTheCount) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    ASSERT_EQ(Start(), 0);
    JOYPAD& record = g_inputState.pads[0];
    Request(record, 10000, -1);
    RefreshJoypadEffects();
    // With one pad only number 1 is valid, so 0, 2, 17 and -1 halt nothing and the request stays.
    for (int outside : {0, 2, 17, -1}) {
        EXPECT_EQ(::HaltPadVibration(outside), 0) << outside;
        EXPECT_EQ(record.vibrationRequested, 1) << outside;
    }
    // Adding the 0x1000 bit to the pad number still halts pad 1.
    EXPECT_EQ(::HaltPadVibration(1 | 0x1000), 0);
    EXPECT_EQ(record.vibrationRequested, 0);
    EXPECT_EQ(record.constantPlaying, 0);
    TerminateEngine();
}

}  // namespace
}  // namespace vorna
