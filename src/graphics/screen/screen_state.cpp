/*
 * Defines the shared screen state and the small-screen emulation flag.
 */
#include "graphics/screen/screen_state.h"

namespace vorna {

SCREENSTATE g_screenState;
std::int32_t g_autoSmallScreenEmulation;

}  // namespace vorna
