/*
 * Translates SDL scancodes into this layer's KeyCode of a virtual key, a scan code byte and an
 * extended flag, through an array of SDL_NUM_SCANCODES entries built at compile time from kKeys.
 * Any scancode kKeys does not list reads as a value-initialised KeyCode whose virtual key is 0,
 * and DirectInputKeyCode turns that into 0. A lookup is a bounds check and one array read, with no
 * locking and no state. Several scancodes may share a virtual key, as the left and right control
 * keys do; the extended flag and the scan code tell them apart.
 */
#include "platform/window/key_codes.h"

#include <SDL.h>

#include <array>

#include "platform/window/messages.h"

namespace plat {

namespace {

// One row of kKeys: where a scancode lands in the table and what it holds there.
struct KeyEntry {
    SDL_Scancode scancode;
    KeyCode code;
};

// Both numbers are kept in 8 bits; extended is false unless given.
constexpr KeyCode Key(WPARAM virtualKey, int scanCode, bool extended = false) {
    // The casts keep only the low 8 bits, so a virtual key or scan code must lie in 0 to 255 to
    // survive.
    return KeyCode{static_cast<std::uint8_t>(virtualKey), static_cast<std::uint8_t>(scanCode), extended};
}

// Letters and digits run in SDL order but not in scan-code order, so every key is listed.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, Key(VK_A + 0, 0x1E)},
    {SDL_SCANCODE_B, Key(VK_A + 1, 0x30)},
    {SDL_SCANCODE_C, Key(VK_A + 2, 0x2E)},
    {SDL_SCANCODE_D, Key(VK_A + 3, 0x20)},
    {SDL_SCANCODE_E, Key(VK_A + 4, 0x12)},
    {SDL_SCANCODE_F, Key(VK_A + 5, 0x21)},
    {SDL_SCANCODE_G, Key(VK_A + 6, 0x22)},
    {SDL_SCANCODE_H, Key(VK_A + 7, 0x23)},
    {SDL_SCANCODE_I, Key(VK_A + 8, 0x17)},
    {SDL_SCANCODE_J, Key(VK_A + 9, 0x24)},
    {SDL_SCANCODE_K, Key(VK_A + 10, 0x25)},
    {SDL_SCANCODE_L, Key(VK_A + 11, 0x26)},
    {SDL_SCANCODE_M, Key(VK_A + 12, 0x32)},
    {SDL_SCANCODE_N, Key(VK_A + 13, 0x31)},
    {SDL_SCANCODE_O, Key(VK_A + 14, 0x18)},
    {SDL_SCANCODE_P, Key(VK_A + 15, 0x19)},
    {SDL_SCANCODE_Q, Key(VK_A + 16, 0x10)},
    {SDL_SCANCODE_R, Key(VK_A + 17, 0x13)},
    {SDL_SCANCODE_S, Key(VK_A + 18, 0x1F)},
    {SDL_SCANCODE_T, Key(VK_A + 19, 0x14)},
    {SDL_SCANCODE_U, Key(VK_A + 20, 0x16)},
    {SDL_SCANCODE_V, Key(VK_A + 21, 0x2F)},
    {SDL_SCANCODE_W, Key(VK_A + 22, 0x11)},
    {SDL_SCANCODE_X, Key(VK_A + 23, 0x2D)},
    {SDL_SCANCODE_Y, Key(VK_A + 24, 0x15)},
    {SDL_SCANCODE_Z, Key(VK_A + 25, 0x2C)},
    {SDL_SCANCODE_1, Key(VK_0 + 1, 0x02)},
    {SDL_SCANCODE_2, Key(VK_0 + 2, 0x03)},
    {SDL_SCANCODE_3, Key(VK_0 + 3, 0x04)},
    {SDL_SCANCODE_4, Key(VK_0 + 4, 0x05)},
    {SDL_SCANCODE_5, Key(VK_0 + 5, 0x06)},
    {SDL_SCANCODE_6, Key(VK_0 + 6, 0x07)},
    {SDL_SCANCODE_7, Key(VK_0 + 7, 0x08)},
    {SDL_SCANCODE_8, Key(VK_0 + 8, 0x09)},
    {SDL_SCANCODE_9, Key(VK_0 + 9, 0x0A)},
    {SDL_SCANCODE_0, Key(VK_0, 0x0B)},
    {SDL_SCANCODE_RETURN, Key(VK_RETURN, 0x1C)},
    {SDL_SCANCODE_ESCAPE, Key(VK_ESCAPE, 0x01)},
    {SDL_SCANCODE_BACKSPACE, Key(VK_BACK, 0x0E)},
    {SDL_SCANCODE_TAB, Key(VK_TAB, 0x0F)},
    {SDL_SCANCODE_SPACE, Key(VK_SPACE, 0x39)},
    {SDL_SCANCODE_MINUS, Key(VK_OEM_MINUS, 0x0C)},
    {SDL_SCANCODE_EQUALS, Key(VK_OEM_PLUS, 0x0D)},
    {SDL_SCANCODE_LEFTBRACKET, Key(VK_OEM_4, 0x1A)},
    {SDL_SCANCODE_RIGHTBRACKET, Key(VK_OEM_6, 0x1B)},
    {SDL_SCANCODE_BACKSLASH, Key(VK_OEM_5, 0x2B)},
    {SDL_SCANCODE_NONUSHASH, Key(VK_OEM_5, 0x2B)},
    {SDL_SCANCODE_SEMICOLON, Key(VK_OEM_1, 0x27)},
    {SDL_SCANCODE_APOSTROPHE, Key(VK_OEM_7, 0x28)},
    {SDL_SCANCODE_GRAVE, Key(VK_OEM_3, 0x29)},
    {SDL_SCANCODE_COMMA, Key(VK_OEM_COMMA, 0x33)},
    {SDL_SCANCODE_PERIOD, Key(VK_OEM_PERIOD, 0x34)},
    {SDL_SCANCODE_SLASH, Key(VK_OEM_2, 0x35)},
    {SDL_SCANCODE_CAPSLOCK, Key(VK_CAPITAL, 0x3A)},
    {SDL_SCANCODE_F1, Key(VK_F1 + 0, 0x3B)},
    {SDL_SCANCODE_F2, Key(VK_F1 + 1, 0x3C)},
    {SDL_SCANCODE_F3, Key(VK_F1 + 2, 0x3D)},
    {SDL_SCANCODE_F4, Key(VK_F1 + 3, 0x3E)},
    {SDL_SCANCODE_F5, Key(VK_F1 + 4, 0x3F)},
    {SDL_SCANCODE_F6, Key(VK_F1 + 5, 0x40)},
    {SDL_SCANCODE_F7, Key(VK_F1 + 6, 0x41)},
    {SDL_SCANCODE_F8, Key(VK_F1 + 7, 0x42)},
    {SDL_SCANCODE_F9, Key(VK_F1 + 8, 0x43)},
    {SDL_SCANCODE_F10, Key(VK_F1 + 9, 0x44)},
    {SDL_SCANCODE_F11, Key(VK_F1 + 10, 0x57)},
    {SDL_SCANCODE_F12, Key(VK_F1 + 11, 0x58)},
    {SDL_SCANCODE_PRINTSCREEN, Key(VK_SNAPSHOT, 0x37, true)},
    {SDL_SCANCODE_SCROLLLOCK, Key(VK_SCROLL, 0x46)},
    {SDL_SCANCODE_PAUSE, Key(VK_PAUSE, 0x45, true)},
    {SDL_SCANCODE_INSERT, Key(VK_INSERT, 0x52, true)},
    {SDL_SCANCODE_HOME, Key(VK_HOME, 0x47, true)},
    {SDL_SCANCODE_PAGEUP, Key(VK_PRIOR, 0x49, true)},
    {SDL_SCANCODE_DELETE, Key(VK_DELETE, 0x53, true)},
    {SDL_SCANCODE_END, Key(VK_END, 0x4F, true)},
    {SDL_SCANCODE_PAGEDOWN, Key(VK_NEXT, 0x51, true)},
    {SDL_SCANCODE_RIGHT, Key(VK_RIGHT, 0x4D, true)},
    {SDL_SCANCODE_LEFT, Key(VK_LEFT, 0x4B, true)},
    {SDL_SCANCODE_DOWN, Key(VK_DOWN, 0x50, true)},
    {SDL_SCANCODE_UP, Key(VK_UP, 0x48, true)},
    {SDL_SCANCODE_NUMLOCKCLEAR, Key(VK_NUMLOCK, 0x45)},
    {SDL_SCANCODE_KP_DIVIDE, Key(VK_DIVIDE, 0x35, true)},
    {SDL_SCANCODE_KP_MULTIPLY, Key(VK_MULTIPLY, 0x37)},
    {SDL_SCANCODE_KP_MINUS, Key(VK_SUBTRACT, 0x4A)},
    {SDL_SCANCODE_KP_PLUS, Key(VK_ADD, 0x4E)},
    {SDL_SCANCODE_KP_ENTER, Key(VK_RETURN, 0x1C, true)},
    {SDL_SCANCODE_KP_1, Key(VK_NUMPAD0 + 1, 0x4F)},
    {SDL_SCANCODE_KP_2, Key(VK_NUMPAD0 + 2, 0x50)},
    {SDL_SCANCODE_KP_3, Key(VK_NUMPAD0 + 3, 0x51)},
    {SDL_SCANCODE_KP_4, Key(VK_NUMPAD0 + 4, 0x4B)},
    {SDL_SCANCODE_KP_5, Key(VK_NUMPAD0 + 5, 0x4C)},
    {SDL_SCANCODE_KP_6, Key(VK_NUMPAD0 + 6, 0x4D)},
    {SDL_SCANCODE_KP_7, Key(VK_NUMPAD0 + 7, 0x47)},
    {SDL_SCANCODE_KP_8, Key(VK_NUMPAD0 + 8, 0x48)},
    {SDL_SCANCODE_KP_9, Key(VK_NUMPAD0 + 9, 0x49)},
    {SDL_SCANCODE_KP_0, Key(VK_NUMPAD0, 0x52)},
    {SDL_SCANCODE_KP_PERIOD, Key(VK_DECIMAL, 0x53)},
    {SDL_SCANCODE_NONUSBACKSLASH, Key(VK_OEM_5, 0x56)},
    {SDL_SCANCODE_APPLICATION, Key(VK_APPS, 0x5D, true)},
    {SDL_SCANCODE_INTERNATIONAL1, Key(VK_OEM_5, 0x73)},
    {SDL_SCANCODE_INTERNATIONAL2, Key(0x15, 0x70)},
    {SDL_SCANCODE_INTERNATIONAL3, Key(VK_OEM_5, 0x7D)},
    {SDL_SCANCODE_INTERNATIONAL4, Key(0x1C, 0x79)},
    {SDL_SCANCODE_INTERNATIONAL5, Key(0x1D, 0x7B)},
    {SDL_SCANCODE_LCTRL, Key(VK_CONTROL, 0x1D)},
    {SDL_SCANCODE_LSHIFT, Key(VK_SHIFT, 0x2A)},
    {SDL_SCANCODE_LALT, Key(VK_MENU, 0x38)},
    {SDL_SCANCODE_LGUI, Key(VK_LWIN, 0x5B, true)},
    {SDL_SCANCODE_RCTRL, Key(VK_CONTROL, 0x1D, true)},
    {SDL_SCANCODE_RSHIFT, Key(VK_SHIFT, 0x36)},
    {SDL_SCANCODE_RALT, Key(VK_MENU, 0x38, true)},
    {SDL_SCANCODE_RGUI, Key(VK_RWIN, 0x5C, true)},
};

// Runs at compile time, so the table costs nothing at start-up and is complete before any code
// asks it.
constexpr std::array<KeyCode, SDL_NUM_SCANCODES> BuildKeyTable() {
    // Value-initialised, so every scancode kKeys leaves out reads as a KeyCode of all zeros.
    std::array<KeyCode, SDL_NUM_SCANCODES> table{};
    // A scancode listed twice would keep its later row.
    for (const KeyEntry& entry : kKeys) table[entry.scancode] = entry.code;
    return table;
}

constexpr std::array<KeyCode, SDL_NUM_SCANCODES> kKeyTable = BuildKeyTable();

}  // namespace

KeyCode LookUpKeyCode(int sdlScancode) {
    // A scancode outside the table's range gets the empty KeyCode instead of a read past the
    // array.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return KeyCode{};
    // SDL_SCANCODE_UP gives VK_UP with scan code 0x48 and the extended flag set.
    return kKeyTable[static_cast<std::size_t>(sdlScancode)];
}

int DirectInputKeyCode(const KeyCode& key) {
    // A key with no virtual key gives 0 whatever its scan code holds.
    if (key.virtualKey == 0) return 0;
    // The extended flag sets bit 7: scan code 0x48 with it gives 0xC8; the left control key's 0x1D
    // without it stays 0x1D, the right one's becomes 0x9D.
    return key.scanCode | (key.extended ? 0x80 : 0);
}

}  // namespace plat
