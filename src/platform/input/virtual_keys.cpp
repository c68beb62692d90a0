/*
 * Maps an SDL scancode to the one or two virtual keys the key-state table shows for it, starting
 * from the generic key that LookUpKeyCode gives. With Num Lock off, the keypad digits and period
 * become editing keys instead. The six modifier scancodes add their side-specific key next to the
 * generic one. Keys that LookUpKeyCode does not know give an empty set.
 */
#include "platform/input/virtual_keys.h"

#include <SDL.h>

#include "platform/window/key_codes.h"

namespace plat {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    WPARAM virtualKey;
};

constexpr ScancodeKey kSideKeys[] = {
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},  {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LALT, VK_LMENU},    {SDL_SCANCODE_RALT, VK_RMENU},
};

constexpr ScancodeKey kKeypadEditingKeys[] = {
    {SDL_SCANCODE_KP_0, VK_INSERT}, {SDL_SCANCODE_KP_PERIOD, VK_DELETE}, {SDL_SCANCODE_KP_1, VK_END},
    {SDL_SCANCODE_KP_2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NEXT},        {SDL_SCANCODE_KP_4, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_CLEAR},  {SDL_SCANCODE_KP_6, VK_RIGHT},       {SDL_SCANCODE_KP_7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_UP},     {SDL_SCANCODE_KP_9, VK_PRIOR},
};

// Linear search; returns 0 when the scancode is absent, a value no table entry uses.
template <std::size_t N>
WPARAM Find(const ScancodeKey (&table)[N], int sdlScancode) {
    for (const ScancodeKey& entry : table) {
        if (entry.scancode == sdlScancode) return entry.virtualKey;
    }
    return 0;
}

// One key: count 1, with the unused second slot left 0.
VirtualKeySet One(WPARAM key) {
    return VirtualKeySet{{static_cast<std::uint8_t>(key), 0}, 1};
}

}  // namespace

VirtualKeySet VirtualKeysOfKey(int sdlScancode, bool numLock) {
    const KeyCode code = LookUpKeyCode(sdlScancode);
    // An unknown key yields an empty set even if it appears in a table below.
    if (code.virtualKey == 0) return VirtualKeySet{};
    if (!numLock) {
        if (const WPARAM editing = Find(kKeypadEditingKeys, sdlScancode); editing != 0) return One(editing);
    }
    if (const WPARAM side = Find(kSideKeys, sdlScancode); side != 0) {
        // Left Shift, for example, gives the generic Shift key and then VK_LSHIFT (0xA0), with
        // count 2.
        return VirtualKeySet{{code.virtualKey, static_cast<std::uint8_t>(side)}, 2};
    }
    return One(code.virtualKey);
}

}  // namespace plat
