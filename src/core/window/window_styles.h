// The ten window style sets (index 0..9): the style and extended style of the window in windowed and in
// full-screen mode.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kWindowStyleCount = 10;

struct WINDOWSTYLES {
    std::uint32_t style;
    std::uint32_t exStyle;
};

// The windowed styles of the index (0 for an index out of range), with the maximise box under the Alt+Enter
// setting, a sizing frame when the size may change and the layered extended style when asked for.
WINDOWSTYLES WindowedStyles(int styleIndex, int altEnterSwitch, int sizeChangeable, int layered);
WINDOWSTYLES FullScreenStyles(int styleIndex);

}  // namespace vorna
