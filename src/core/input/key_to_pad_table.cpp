#include "core/input/input_state.h"

namespace vorna {

namespace {

constexpr std::int32_t kNoKey = -1;

// Pad 1's inputs in order: down, left, right, up (keypad and arrow keys), then one key each.
constexpr std::int32_t kDefaultKeys[][2] = {
    {0x50, 0xD0},   {0x4B, 0xCB},   {0x4D, 0xCD},   {0x48, 0xC8},   {0x2C, kNoKey},
    {0x2D, kNoKey}, {0x2E, kNoKey}, {0x1E, kNoKey}, {0x1F, kNoKey}, {0x20, kNoKey},
    {0x10, kNoKey}, {0x11, kNoKey}, {0x01, kNoKey}, {0x39, kNoKey},
};

}  // namespace

void SetDefaultKeyToPadTable() {
    INPUTSTATE& state = g_inputState;
    if (state.keyToPadDefaultsSet != 0) return;
    for (auto& pad : state.keyToPad) {
        for (KEYTOPADENTRY& entry : pad) entry = KEYTOPADENTRY{{kNoKey, kNoKey}, {0, 0}};
    }
    int input = 0;
    for (const auto& keys : kDefaultKeys) {
        state.keyToPad[0][input].keys[0] = keys[0];
        state.keyToPad[0][input].keys[1] = keys[1];
        ++input;
    }
    state.keyToPadDefaultsSet = 1;
}

}  // namespace vorna
