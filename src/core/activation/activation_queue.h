// Activation changes seen by the window procedure while the pump runs wait here (512 at most, oldest
// first) so that their handling never runs inside a nested dispatch.
#pragma once

#include "core/window/window_state.h"

namespace vorna {

// False when the queue is full.
bool QueueActivationEvent(int wParam, int fromActivateApp);
bool TakeActivationEvent(ACTIVATIONEVENT* event);

}  // namespace vorna
