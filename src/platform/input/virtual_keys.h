// The virtual keys the system's key-state table shows down for one physical key. Key messages name a
// modifier by its generic key (Shift, Ctrl, Alt); the table also holds the side-specific one. The keypad
// gives its digits while Num Lock is on and the editing keys (Home, Up, ... Insert, Delete) while it is off.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

// Key-state table entries beyond those that key messages carry.
inline constexpr WPARAM VK_LBUTTON = 0x01;
inline constexpr WPARAM VK_RBUTTON = 0x02;
inline constexpr WPARAM VK_MBUTTON = 0x04;
inline constexpr WPARAM VK_CLEAR = 0x0C;  // keypad 5 with Num Lock off
inline constexpr WPARAM VK_LSHIFT = 0xA0;
inline constexpr WPARAM VK_RSHIFT = 0xA1;
inline constexpr WPARAM VK_LCONTROL = 0xA2;
inline constexpr WPARAM VK_RCONTROL = 0xA3;
inline constexpr WPARAM VK_LMENU = 0xA4;
inline constexpr WPARAM VK_RMENU = 0xA5;

struct VirtualKeySet {
    std::uint8_t keys[2];
    int count;  // 0 for a key the layer does not know
};

// sdlScancode is an SDL_Scancode value; numLock is the Num Lock state when the key went down.
VirtualKeySet VirtualKeysOfKey(int sdlScancode, bool numLock);

}  // namespace plat
