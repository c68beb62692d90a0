// Accelerator tables: key presses that stand for commands. A key press found in the table reaches the
// window as WM_COMMAND (low word: the command ID, high word: 1, which tells it from a menu's command)
// instead of as a key, and no character is made of it: neither by TranslateMessage, which the caller
// skips, nor from the text the press typed.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

class AcceleratorTable;
using AcceleratorHandle = AcceleratorTable*;

// The modifier keys an accelerator needs held; all others must be up.
inline constexpr std::uint32_t ACCEL_SHIFT = 0x01;
inline constexpr std::uint32_t ACCEL_CONTROL = 0x02;
inline constexpr std::uint32_t ACCEL_ALT = 0x04;

struct Accelerator {
    WPARAM virtualKey;
    std::uint32_t modifiers;
    std::uint16_t commandId;
};

// A table of `count` entries; null for none. When several entries match a key press, the first wins.
AcceleratorHandle CreateAcceleratorTable(const Accelerator* entries, int count);
// False for an unknown table.
bool DestroyAcceleratorTable(AcceleratorHandle table);

// True when the message is a key press (WM_KEYDOWN or WM_SYSKEYDOWN) of the table, which was then sent to
// the window as its command; the caller neither translates nor dispatches it. False for an unknown table
// or a window that does not exist.
bool TranslateAccelerator(WindowHandle window, AcceleratorHandle table, const Message& message);

}  // namespace plat
