// The display's modes as the screen-mode change consults them, and the switch of the display into the
// screen's mode for full screen.
#include <cstdint>
#include <cstdlib>

#include "core/activation/window_mode.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/display.h"

namespace vorna {

namespace {

constexpr int kMinListedBits = 16;
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
constexpr int kEmulatingWidth = 640;
constexpr int kEmulatingHeight = 480;

struct DISPLAYMODELIST {
    SCREENMODEINFO* modes;
    std::int32_t count;
    std::int32_t built;
};

DISPLAYMODELIST g_displayModes;

void EnsureDisplayModeList() {
    if (g_displayModes.built == 0) BuildDisplayModeList();
}

// Without a window nothing is shown full screen, and the mode only has to be listed.
bool ShowInDisplayMode(const SCREENSTATE& screen) {
    const plat::DisplayMode mode{screen.deviceWidth, screen.deviceHeight, screen.colorBits,
                                 screen.refreshRate};
    if (g_windowState.mainWindow == nullptr) {
        return IsDisplayModeAvailable(mode.width, mode.height, mode.bitsPerPixel) != 0;
    }
    return plat::SwitchDisplayMode(g_windowState.mainWindow, mode);
}

// The refresh rate asked for, then any; a 320 x 240 screen no display offers is emulated on 640 x 480.
bool SwitchToScreenMode() {
    SCREENSTATE& screen = g_screenState;
    if (ShowInDisplayMode(screen)) return true;
    screen.refreshRate = 0;
    if (ShowInDisplayMode(screen)) return true;
    if (screen.deviceWidth != kSmallWidth || screen.deviceHeight != kSmallHeight) return false;
    SetScreenDimensions(kEmulatingWidth, kEmulatingHeight);
    SetSmallScreenEmulation(1);
    if (!ShowInDisplayMode(screen)) return false;
    SwitchWindowStyle();
    return true;
}

}  // namespace

int BuildDisplayModeList() {
    FreeDisplayModeList();
    g_displayModes.built = 1;
    const int total = plat::CountDisplayModes();
    int count = 0;
    plat::DisplayMode mode{};
    for (int i = 0; i < total; ++i) {
        if (plat::ReadDisplayMode(i, &mode) && mode.bitsPerPixel >= kMinListedBits) ++count;
    }
    if (count == 0) return 0;
    // From the process heap: the list may outlive the graphics system (a full-screen start without it),
    // and the tracked allocator's end-of-run listing would count it as a leak.
    g_displayModes.modes =
        static_cast<SCREENMODEINFO*>(std::calloc(static_cast<std::size_t>(count), sizeof(SCREENMODEINFO)));
    if (g_displayModes.modes == nullptr) return 0;
    for (int i = 0; i < total && g_displayModes.count < count; ++i) {
        if (!plat::ReadDisplayMode(i, &mode) || mode.bitsPerPixel < kMinListedBits) continue;
        g_displayModes.modes[g_displayModes.count++] =
            SCREENMODEINFO{mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate};
    }
    return 0;
}

int FreeDisplayModeList() {
    std::free(g_displayModes.modes);
    g_displayModes = DISPLAYMODELIST{};
    return 0;
}

int CountDisplayModes() {
    EnsureDisplayModeList();
    return g_displayModes.count;
}

SCREENMODEINFO ReadDisplayMode(int index) {
    EnsureDisplayModeList();
    if (index < 0 || index >= g_displayModes.count) return SCREENMODEINFO{-1, -1, -1, -1};
    return g_displayModes.modes[index];
}

int IsDisplayModeAvailable(int width, int height, int colorBits) {
    EnsureDisplayModeList();
    for (int i = 0; i < g_displayModes.count; ++i) {
        const SCREENMODEINFO& mode = g_displayModes.modes[i];
        if (mode.width == width && mode.height == height && mode.colorBits == colorBits) return 1;
    }
    return 0;
}

int RestoreDisplayMode() {
    plat::RestoreDisplayMode(g_windowState.mainWindow);
    return 0;
}

int SwitchDisplayMode() {
    const SCREENSTATE& screen = g_screenState;
    WriteLogFormat("画面モードの変更処理を開始します %u x %u  %u bit ",
                   static_cast<unsigned>(screen.deviceWidth), static_cast<unsigned>(screen.deviceHeight),
                   static_cast<unsigned>(screen.colorBits));
    if (screen.colorBits != 16 && screen.colorBits != 32) return -1;
    WriteLogText("画面解像度を変更します... ");
    if (!SwitchToScreenMode()) {
        WriteLogText("画面モードの変更に失敗しました\n");
        return -1;
    }
    WriteLogText("成功しました\n");
    return 0;
}

}  // namespace vorna
