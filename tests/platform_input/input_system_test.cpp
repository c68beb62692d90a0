/*
 * Tests a DirectInput-like input layer. A system is created for a generation and initialized with
 * a matching version, and devices are then created from instances. A device needs a data format
 * before it can be acquired, and its state can be read only while acquired. Keyboard, mouse and a
 * virtual controller are driven through pushed SDL events or the pad's setters, then read back.
 * The fixture records every device it makes and releases them all before the system.
 */
#include "platform/input/input_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input/key_tracker.h"
#include "platform/os/event.h"
#include "platform_input/input_test_support.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using testing::VirtualPad;

class InputSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every fixture test runs on generation 7 initialized with its own version.
        ASSERT_EQ(CreateInputSystem(7, &system_), kInputOk);
        ASSERT_EQ(system_->Initialize(nullptr, kInputVersion7), kInputOk);
        // Clears the key states, so a key left down by an earlier test does not show up in this
        // one.
        ReleaseAllKeys();
    }
    // Devices are released before the system that created them.
    void TearDown() override {
        for (InputDevice* device : devices_) device->Release();
        system_->Release();
    }

    // The device is recorded before its format is set, so TearDown still releases it when
    // SetDataFormat fails.
    InputDevice* Make(const InputDeviceInstance& instance, InputDataFormat format) {
        InputDevice* device = nullptr;
        EXPECT_EQ(system_->CreateDevice(instance, &device), kInputOk);
        if (device == nullptr) return nullptr;
        devices_.push_back(device);
        EXPECT_EQ(device->SetDataFormat(format), kInputOk);
        return device;
    }

    // The callback appends each reported instance through the context pointer, which is the local
    // vector.
    std::vector<InputDeviceInstance> Controllers() {
        std::vector<InputDeviceInstance> found;
        system_->EnumDevices(
            InputDeviceKind::GameController,
            [](const InputDeviceInstance& instance, void* context) {
                static_cast<std::vector<InputDeviceInstance>*>(context)->push_back(instance);
                return 1;
            },
            &found);
        return found;
    }

    InputSystem* system_ = nullptr;
    std::vector<InputDevice*> devices_;
    RecordingWindow window_;
};

// A generation and version that don't match still create a system, but initialization then fails.
// Generation 9 creates nothing, so its system stays null, the loop skips it, and its initialized
// column is never checked.
TEST(InputSystemCreationTest, GenerationsAndVersionsMustMatch) {
    struct Case {
        int generation;
        std::uint32_t version;
        InputResult created;
        InputResult initialized;
    };
    const Case cases[] = {
        {7, kInputVersion7, kInputOk, kInputOk},
        {8, kInputVersion8, kInputOk, kInputOk},
        {7, kInputVersion8, kInputOk, kInputErrNotInitialized},
        {9, kInputVersion8, kInputErrNoInterface, kInputOk},
    };
    for (const Case& c : cases) {
        InputSystem* system = nullptr;
        EXPECT_EQ(CreateInputSystem(c.generation, &system), c.created) << c.generation;
        if (system == nullptr) continue;
        EXPECT_EQ(system->Initialize(nullptr, c.version), c.initialized) << c.generation;
        system->Release();
    }
}

// A set fault makes creation fail and leaves the output null. It is cleared before the next
// creation, which must then succeed.
TEST(InputSystemCreationTest, AFaultMakesItsStepFail) {
    SetInputFault(InputFault::CreateGeneration7, true);
    InputSystem* system = nullptr;
    EXPECT_EQ(CreateInputSystem(7, &system), kInputErrNoInterface);
    EXPECT_EQ(system, nullptr);
    SetInputFault(InputFault::CreateGeneration7, false);
    ASSERT_EQ(CreateInputSystem(7, &system), kInputOk);
    system->Release();
}

// Reading before Acquire fails. A key press must signal the notification event and set that key's
// byte to the down bit. A buffer one byte short of the full state is refused. The key is released
// at the end, so it isn't held into later tests.
TEST_F(InputSystemTest, TheKeyboardReadsOnlyWhileAcquiredAndNotifiesChanges) {
    InputDevice* keyboard = Make(SystemKeyboard(), InputDataFormat::Keyboard);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->SetCooperativeLevel(window_.handle(), kCoopNonExclusive | kCoopBackground), kInputOk);
    Event changed(Event::Reset::Manual);
    EXPECT_EQ(keyboard->SetEventNotification(&changed), kInputOk);
    std::uint8_t keys[kKeyboardStateBytes];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), kInputErrNotAcquired);
    ASSERT_EQ(keyboard->Acquire(), kInputOk);

    testing::PushKey(SDL_SCANCODE_RCTRL, true);
    RecordingWindow::Drain();
    EXPECT_TRUE(changed.Wait(0));
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), kInputOk);
    EXPECT_EQ(keys[0x9D], kKeyDownBit);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys - 1, keys), kInputErrInvalidParam);
    testing::PushKey(SDL_SCANCODE_RCTRL, false);
    RecordingWindow::Drain();
}

// Acquire fails while there is no format, and a mouse refuses the keyboard format. Exclusive and
// non-exclusive together are refused, exclusive with no window is refused, and non-exclusive
// background with no window is accepted.
TEST_F(InputSystemTest, DevicesRefuseWrongFormatsAndCooperation) {
    InputDevice* mouse = nullptr;
    ASSERT_EQ(system_->CreateDevice(SystemMouse(), &mouse), kInputOk);
    devices_.push_back(mouse);
    EXPECT_EQ(mouse->Acquire(), kInputErrInvalidParam);  // no format yet
    EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Keyboard), kInputErrInvalidParam);
    EXPECT_EQ(
        mouse->SetCooperativeLevel(window_.handle(), kCoopExclusive | kCoopNonExclusive | kCoopBackground),
        kInputErrInvalidParam);
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, kCoopExclusive | kCoopForeground), kInputErrInvalidParam);
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, kCoopNonExclusive | kCoopBackground), kInputOk);
}

// Motion is relative and accumulates until a read. The first read reports 7 and 2, and the second
// reports 0 and 0 because that read consumed the motion. The middle button is index 2.
TEST_F(InputSystemTest, TheMouseReportsMotionSinceItsLastReadAndItsButtons) {
    InputDevice* mouse = Make(SystemMouse(), InputDataFormat::Mouse);
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->Acquire(), kInputOk);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = 2;
    SDL_PushEvent(&motion);
    testing::PushButton(SDL_BUTTON_MIDDLE, true);
    RecordingWindow::Drain();
    MouseState state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.x, 7);
    EXPECT_EQ(state.y, 2);
    EXPECT_EQ(state.buttons[2], kKeyDownBit);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    testing::PushButton(SDL_BUTTON_MIDDLE, false);
    RecordingWindow::Drain();
}

// Both axes are scaled to -1000..1000 with dead zone 3500. Raw values up to 11469 either way
// report 0, full deflection reports the range ends, and 21299 reports 462, mirrored for negatives.
// A dead zone above kDeadZoneFull is refused.
TEST_F(InputSystemTest, AControllerIsFoundByNameAndReadInItsRangeAndDeadZone) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    const std::vector<InputDeviceInstance> controllers = Controllers();
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_STREQ(controllers[0].productName, "Test Pad");
    InputDevice* device = Make(controllers[0], InputDataFormat::Joystick);
    ASSERT_NE(device, nullptr);
    for (std::uint32_t axis : {kAxisX, kAxisY}) {
        EXPECT_EQ(device->SetAxisRange(axis, -1000, 1000), kInputOk);
        EXPECT_EQ(device->SetDeadZone(axis, 3500), kInputOk);
    }
    EXPECT_EQ(device->SetDeadZone(kAxisX, kDeadZoneFull + 1), kInputErrInvalidParam);
    ASSERT_EQ(device->Acquire(), kInputOk);

    struct AxisCase {
        Sint16 raw;
        std::int32_t reported;
    };
    const AxisCase cases[] = {
        {0, 0},        {11000, 0},      {-11000, 0},  {11469, 0},
        {32767, 1000}, {-32768, -1000}, {21299, 462}, {-21299, -462},
    };
    for (const AxisCase& c : cases) {
        pad.SetAxis(0, c.raw);
        pad.SetAxis(1, c.raw);
        JoystickState state{};
        ASSERT_EQ(device->Poll(), kInputOk);
        ASSERT_EQ(device->GetDeviceState(sizeof state, &state), kInputOk);
        EXPECT_EQ(state.x, c.reported) << c.raw;
        EXPECT_EQ(state.y, c.reported) << c.raw;
    }
    // The hat reports in hundredths of a degree, so right-down reads 13500; the unused second POV
    // slot stays centred.
    pad.SetButton(2, true);
    pad.SetHat(SDL_HAT_RIGHTDOWN);
    JoystickState state{};
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.buttons[2], 0x80);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.pov[0], 13500u);
    EXPECT_EQ(state.pov[1], kPovCentred);
}

// A constant force drives the low motor, and a sine at half gain drives the high motor at 0x7FFF.
// Stopping one effect leaves the other's motor running. Releasing an effect while it runs drops
// the low motor back to 0.
TEST_F(InputSystemTest, EffectsDriveTheControllersRumble) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached());
    const std::vector<InputDeviceInstance> controllers = Controllers();
    ASSERT_EQ(controllers.size(), 1u);
    InputDevice* device = Make(controllers[0], InputDataFormat::Joystick);
    ASSERT_NE(device, nullptr);
    EffectDesc constant{};
    constant.kind = EffectKind::ConstantForce;
    constant.durationUs = kInfiniteDuration;
    constant.gain = kEffectGainFull;
    constant.magnitude = kEffectMagnitudeFull;
    EffectDesc sine = constant;
    sine.kind = EffectKind::Sine;
    sine.gain = kEffectGainFull / 2;
    InputEffect* low = nullptr;
    InputEffect* high = nullptr;
    ASSERT_EQ(device->CreateEffect(constant, &low), kInputOk);
    ASSERT_EQ(device->CreateEffect(sine, &high), kInputOk);

    struct Step {
        InputEffect* effect;
        bool start;
        testing::Rumble expected;
    };
    const Step steps[] = {
        {low, true, {0xFFFF, 0}},
        {high, true, {0xFFFF, 0x7FFF}},
        {low, false, {0, 0x7FFF}},
        {high, false, {0, 0}},
    };
    for (const Step& step : steps) {
        pad.rumbles.clear();
        if (step.start) {
            ASSERT_EQ(step.effect->Start(1, 0), kInputOk);
        } else {
            ASSERT_EQ(step.effect->Stop(), kInputOk);
        }
        ASSERT_FALSE(pad.rumbles.empty());
        EXPECT_EQ(pad.rumbles.back().low, step.expected.low);
        EXPECT_EQ(pad.rumbles.back().high, step.expected.high);
    }
    low->Start(1, 0);
    pad.rumbles.clear();
    low->Release();
    high->Release();
    ASSERT_FALSE(pad.rumbles.empty());
    EXPECT_EQ(pad.rumbles.back().low, 0);
}

}  // namespace
}  // namespace plat
