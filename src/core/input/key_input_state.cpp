/*
 * Holds the key-input record and starts it afresh: no active or second field, screen colours made
 * from an RGB table through the engine hook, a blink period and a visible cursor. ResetCursorBlink
 * restarts the blink from the current clock.
 */
#include "core/input/key_input_state.h"

#include "core/lifecycle/engine_hooks.h"
#include "core/log/log.h"
#include "core/system/clock.h"

namespace vorna {

KEYINPUTSTATE g_keyInput{};

namespace {

// RGB values, one per display colour slot, turned into screen colours in the same order.
constexpr KEYINPUTRGB kDefaultColors[kKeyInputColorCount] = {
    {255, 255, 255}, {255, 255, 0},  {255, 255, 255}, {0, 255, 255}, {255, 255, 255},
    {255, 0, 0},     {255, 255, 20}, {0, 0, 0},       {0, 0, 0},     {0, 0, 0},
    {255, 255, 0},   {0, 0, 0},      {255, 255, 255}, {0, 0, 0},     {128, 128, 128},
};

// Screen colours come from the graphics system; without one they stay 0.
void MakeDisplayColors(KEYINPUTDISPLAY* display) {
    const auto make = g_engineHooks.makeScreenColor;
    // Without the hook, the colours keep the zeros left by the reset in StartUpKeyInput.
    if (make == nullptr) return;
    for (int i = 0; i < kKeyInputColorCount; ++i) {
        const KEYINPUTRGB& rgb = kDefaultColors[i];
        display->colors[i] = make(rgb.red, rgb.green, rgb.blue);
    }
}

}  // namespace

int StartUpKeyInput() {
    WriteLogText("文字コードバッファの初期化を行います... ");
    // The whole record is replaced first, so every field is zeroed before the defaults below are
    // set.
    g_keyInput = KEYINPUTSTATE{};
    KEYINPUTSTATE& state = g_keyInput;
    state.activeKeyInput = -1;
    state.secondKeyInput = -1;
    MakeDisplayColors(&state.display);
    state.display.blinkPeriod = kCursorBlinkPeriodMs;
    state.display.cursorVisible = 1;
    WriteLogText("完了しました\n");
    return 0;
}

int ResetCursorBlink() {
    // ProcessKeyInput calls this for each typed character, so the cursor shows at once and the
    // blink counts from the last key.
    g_keyInput.display.blinkTime = GetMillisecondClock();
    g_keyInput.display.cursorVisible = 1;
    return 0;
}

}  // namespace vorna
