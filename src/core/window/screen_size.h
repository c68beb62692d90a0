// The logical screen size the window is fitted to. The graphics system keeps the real screen mode; until
// it reports one, the engine's default screen of 640 x 480 stands.
#pragma once

#include "core/window/window_sizing.h"

namespace vorna {

inline constexpr int kDefaultScreenWidth = 640;
inline constexpr int kDefaultScreenHeight = 480;

CLIENTSIZE QueryScreenSize();

}  // namespace vorna
