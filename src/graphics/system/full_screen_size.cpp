// Whether full screen can show the screen at its size: a display mode of that size must exist, except for
// 320 x 240, which few displays offer and which the device emulates on 640 x 480 in any case.
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"

namespace vorna {

namespace {

constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
constexpr int kEmulatingWidth = 640;
constexpr int kEmulatingHeight = 480;

bool IsSizeOffered(int width, int height) {
    const int count = CountDisplayModes();
    for (int index = 0; index < count; ++index) {
        const SCREENMODEINFO mode = ReadDisplayMode(index);
        if (mode.width == width && mode.height == height) return true;
    }
    return false;
}

}  // namespace

int PrepareFullScreenSize() {
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    const bool small = width == kSmallWidth && height == kSmallHeight;
    // Only the device can enlarge the small screen.
    if (!IsSizeOffered(width, height) && (!small || g_screenState.softwareOnly != 0)) return -1;
    // The small screen is shown enlarged even where a display offers it, so the window is made at the
    // enlarged size.
    if (g_screenState.deviceWidth == kSmallWidth && g_screenState.deviceHeight == kSmallHeight) {
        g_autoSmallScreenEmulation = 1;
        SetScreenDimensions(kEmulatingWidth, kEmulatingHeight);
    }
    return 0;
}

}  // namespace vorna
