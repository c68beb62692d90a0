// Our own record of which keys and mouse buttons are down, fed from the SDL events the window layer takes
// (so events a test or a tool injects count as much as real ones). It answers the system's key-state
// table by virtual key and the keyboard device's table by DirectInput key code, keeps the mouse's
// buttons, position and motion totals, and lets every key go when the window loses the focus, as the
// system does for a window that no longer receives key releases.
#pragma once

#include <cstdint>

namespace plat {

class Event;

inline constexpr int kKeyTableSize = 256;
inline constexpr std::uint8_t kKeyDownBit = 0x80;
inline constexpr int kMouseButtonCount = 4;

// Starts following the events; later calls change nothing. The record stays for the life of the process.
void StartKeyTracking();

// The system's key-state table: 256 bytes by virtual key (keys and the mouse buttons), the high bit set
// for what is down. Starts the tracking when nothing did yet. Returns true.
bool GetKeyboardState(std::uint8_t* state);
// 256 bytes by DirectInput key code, the high bit set for a key that is down.
void ReadDirectInputKeys(std::uint8_t* state);

struct MouseTotals {
    std::int64_t x, y;                        // relative motion since tracking started
    std::int64_t wheel;                       // 120 per notch, away from the user positive
    int positionX, positionY;                 // the last position reported in a window's client area
    std::uint8_t buttons[kMouseButtonCount];  // left, right, middle, first extra; high bit down
};
MouseTotals ReadMouseTotals();

// Events set whenever a key or a button changes, for devices that notify their owner.
void AddInputChangeEvent(Event* event);
void RemoveInputChangeEvent(Event* event);

// Lets every key and button go.
void ReleaseAllKeys();

}  // namespace plat
