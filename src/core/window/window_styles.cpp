/*
 * Looks up the windowed style pair by index in a table of ten, falling back to entry 0 for an
 * index out of range, then adds the maximise box, sizing frame and layered bits that the settings
 * ask for. Full screen ignores the index and gets a plain topmost popup.
 */
#include "core/window/window_styles.h"

#include "platform/window/window.h"

namespace vorna {

namespace {

using namespace plat;

constexpr std::uint32_t kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr std::uint32_t kBare = WS_POPUP | WS_SYSMENU;
constexpr std::uint32_t kEdges = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

constexpr WINDOWSTYLES kWindowedStyles[kWindowStyleCount] = {
    {kCaptioned, kEdges},
    {kBare, kEdges},
    {kBare, 0},
    {kCaptioned, WS_EX_TOOLWINDOW},
    {kBare, WS_EX_TOOLWINDOW},
    {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE},
    {kCaptioned, kEdges},
    {kCaptioned | WS_MAXIMIZEBOX, kEdges},
    {kCaptioned | WS_MAXIMIZEBOX | WS_MAXIMIZE, kEdges},
    {kCaptioned, WS_EX_WINDOWEDGE},
};

// Any index outside 0..9, such as -1 or 10, becomes 0, so the table read never leaves the array.
int ValidIndex(int styleIndex) {
    return styleIndex >= 0 && styleIndex < kWindowStyleCount ? styleIndex : 0;
}

}  // namespace

WINDOWSTYLES WindowedStyles(int styleIndex, int altEnterSwitch, int sizeChangeable, int layered) {
    WINDOWSTYLES styles = kWindowedStyles[ValidIndex(styleIndex)];
    if (altEnterSwitch != 0) styles.style |= WS_MAXIMIZEBOX;
    if (sizeChangeable != 0) styles.style |= WS_THICKFRAME;
    if (layered != 0) styles.exStyle |= WS_EX_LAYERED;
    return styles;
}

WINDOWSTYLES FullScreenStyles(int /*styleIndex*/) {
    return WINDOWSTYLES{WS_POPUP, WS_EX_TOPMOST};
}

}  // namespace vorna
