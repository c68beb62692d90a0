/*
 * Checks the joystick capability query against a virtual pad of four axes: its name, counts and
 * capability flags, an unplugged second index, and refusal of a short struct size or a null
 * output.
 */
#include "platform/input/joystick_functions.h"

#include <gtest/gtest.h>

#include "platform_input/input_test_support.h"

namespace plat {
namespace {

TEST(JoystickFunctionsTest, CapabilitiesFollowTheAttachedJoysticks) {
    testing::VirtualPad pad(4);
    ASSERT_TRUE(pad.attached());
    JoyCaps caps{};
    ASSERT_EQ(JoyGetDevCaps(0, &caps, sizeof caps), kJoyErrNone);
    EXPECT_STREQ(caps.productName, "Test Pad");
    EXPECT_EQ(caps.axisCount, 4u);
    EXPECT_EQ(caps.buttonCount, 4u);
    EXPECT_EQ(caps.caps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV);
    EXPECT_EQ(JoyGetDevCaps(1, &caps, sizeof caps), kJoyErrUnplugged);
    EXPECT_EQ(JoyGetDevCaps(0, &caps, sizeof caps - 1), kJoyErrParams);
    EXPECT_EQ(JoyGetDevCaps(0, nullptr, sizeof caps), kJoyErrParams);
}

}  // namespace
}  // namespace plat
