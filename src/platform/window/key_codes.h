// What the keyboard layer reports for one physical key: the virtual key of key messages and the set-1
// scan code with its extended flag (a DirectInput key code is the scan code with bit 7 set when extended).
#pragma once

#include <cstdint>

namespace plat {

struct KeyCode {
    std::uint8_t virtualKey;  // 0 for a key the layer does not know
    std::uint8_t scanCode;
    bool extended;
};

// sdlScancode is an SDL_Scancode value.
KeyCode LookUpKeyCode(int sdlScancode);
// The DirectInput key code of a key: 0 for an unknown key.
int DirectInputKeyCode(const KeyCode& key);

}  // namespace plat
