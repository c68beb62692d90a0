// The logical screen size the window is fitted to, as the graphics system keeps it (640 x 480 until a
// screen mode was set).
#pragma once

#include "core/window/window_sizing.h"

namespace vorna {

CLIENTSIZE QueryScreenSize();

}  // namespace vorna
