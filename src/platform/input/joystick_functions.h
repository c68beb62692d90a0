// The multimedia library's joystick functions, which the engine falls back to without an input system:
// the capabilities of joystick 0, 1, ... as long as one is attached at that number.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr int kJoyNameBytes = 32;

// Capability flags.
inline constexpr std::uint32_t JOYCAPS_HASZ = 0x0001;
inline constexpr std::uint32_t JOYCAPS_HASR = 0x0002;
inline constexpr std::uint32_t JOYCAPS_HASU = 0x0004;
inline constexpr std::uint32_t JOYCAPS_HASV = 0x0008;
inline constexpr std::uint32_t JOYCAPS_HASPOV = 0x0010;

struct JoyCaps {
    char productName[kJoyNameBytes];  // in the system's code page
    std::uint32_t axisCount;
    std::uint32_t buttonCount;
    std::uint32_t caps;  // JOYCAPS_*
};

inline constexpr std::uint32_t kJoyErrNone = 0;
inline constexpr std::uint32_t kJoyErrParams = 165;
inline constexpr std::uint32_t kJoyErrUnplugged = 167;

// kJoyErrNone with caps filled; kJoyErrParams for a bad record size or null; kJoyErrUnplugged when no
// joystick has that number.
std::uint32_t JoyGetDevCaps(std::uintptr_t joystickId, JoyCaps* caps, std::uint32_t size);

}  // namespace plat
