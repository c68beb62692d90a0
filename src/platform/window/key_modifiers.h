// Bits of a key message's lParam that the system leaves reserved and this layer uses to carry the Ctrl and
// Shift state at the time of the key, so that the character made of it does not depend on when the
// message is translated.
#pragma once

#include "platform/window/messages.h"

namespace plat {

inline constexpr LPARAM kKeyControlDownBit = 1 << 25;
inline constexpr LPARAM kKeyShiftDownBit = 1 << 26;

}  // namespace plat
