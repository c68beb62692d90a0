// The window procedure's and the window sizing's hand-off to the subsystems: what the core's window code
// asks of graphics, the network and music through its hooks.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace vorna {

// Messages a subsystem owns; true when handled, with the result set.
bool HandOffWindowMessage(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                          plat::LPARAM lParam, plat::LRESULT* result);
int IsBackScreenDrawn();
// The back screen shown again at once: a paint does not wait for the vertical blank.
int RepaintWithoutBlankWait();
int IsFlipInProgress();
// The device made again for the new window mode, keeping the screen mode.
int FollowWindowMode();

}  // namespace vorna
