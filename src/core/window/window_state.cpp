#include "core/window/window_state.h"

namespace vorna {

WINDOWSTATE g_windowState{};

}  // namespace vorna
