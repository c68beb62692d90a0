/*
 * Answers display questions from SDL's first display or, while a test has set a DisplayStandIn,
 * from that description alone. SDL's modes are read anew on every call, filtered and deduplicated
 * by ListSdlModes and converted to DisplayMode with 24-bit depths reported as 32.
 * SwitchDisplayMode takes the first listed mode that fits and puts the window full screen in it;
 * RestoreDisplayMode leaves full screen. The screen saver setting is kept in the shared
 * WindowSystem and applied on the video thread.
 */
#include "platform/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace plat {

namespace {

constexpr int kFirstDisplay = 0;
constexpr int kPackedDepth = 24;
constexpr int kStoredDepth = 32;

// Not owned: the test keeps the described display alive while it is set.
DisplayStandIn* g_standIn = nullptr;

// A desktop of 24 colour bits keeps its pixels in 32-bit words; the engine is told 32.
int ReportedDepth(std::uint32_t format) {
    const int bits = SDL_BITSPERPIXEL(format);
    // 24 becomes 32; 16 and 32 stay as they are.
    return bits == kPackedDepth ? kStoredDepth : bits;
}

DisplayMode ToMode(const SDL_DisplayMode& mode) {
    return DisplayMode{mode.w, mode.h, ReportedDepth(mode.format), mode.refresh_rate};
}

bool SameMode(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

// Some drivers list placeholder modes without a size and leave the desktop's own out; the list is the
// real modes with the desktop's added when it is missing, each distinct mode once.
std::vector<SDL_DisplayMode> ListSdlModes() {
    std::vector<SDL_DisplayMode> modes;
    if (!detail::AcquireVideo()) return modes;
    // Compares converted modes, so 1024x768 at 24 and at 32 bits with equal rates collapse into
    // whichever came first.
    const auto addDistinct = [&](const SDL_DisplayMode& mode) {
        const DisplayMode converted = ToMode(mode);
        if (std::none_of(modes.begin(), modes.end(),
                         [&](const SDL_DisplayMode& m) { return SameMode(ToMode(m), converted); })) {
            modes.push_back(mode);
        }
    };
    const int count = SDL_GetNumDisplayModes(kFirstDisplay);
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(kFirstDisplay, index, &mode) == 0 && mode.w > 0 && mode.h > 0)
            addDistinct(mode);
    }
    SDL_DisplayMode desktop{};
    // The desktop mode goes last and only when no listed mode already equals it.
    if (SDL_GetDesktopDisplayMode(kFirstDisplay, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        addDistinct(desktop);
    }
    return modes;
}

std::vector<DisplayMode> ListModes() {
    if (g_standIn != nullptr) return g_standIn->modes;
    std::vector<DisplayMode> modes;
    for (const SDL_DisplayMode& mode : ListSdlModes()) modes.push_back(ToMode(mode));
    return modes;
}

// A refresh rate of 0 takes any.
bool Fits(const DisplayMode& listed, const DisplayMode& wanted) {
    // A wanted 800x600x32 at rate 0 fits listed entries at 60 and at 75; FindSdlMode and
    // SwitchStandIn take the first.
    return listed.width == wanted.width && listed.height == wanted.height &&
           listed.bitsPerPixel == wanted.bitsPerPixel &&
           (wanted.refreshRate == 0 || listed.refreshRate == wanted.refreshRate);
}

// The first listed mode that fits.
bool FindSdlMode(const DisplayMode& wanted, SDL_DisplayMode* found) {
    for (const SDL_DisplayMode& mode : ListSdlModes()) {
        if (!Fits(ToMode(mode), wanted)) continue;
        *found = mode;
        return true;
    }
    return false;
}

bool SwitchStandIn(DisplayStandIn& display, const DisplayMode& wanted) {
    const auto listed = std::find_if(display.modes.begin(), display.modes.end(),
                                     [&](const DisplayMode& mode) { return Fits(mode, wanted); });
    if (listed == display.modes.end()) return false;
    const bool refused =
        std::any_of(display.refused.begin(), display.refused.end(), [&](const DisplayMode& r) {
            // Refusals ignore the refresh rate: a refused 800x600x32 at 60 also blocks 800x600x32
            // at 75.
            return Fits(*listed, DisplayMode{r.width, r.height, r.bitsPerPixel, 0});
        });
    if (refused) return false;
    // Changed only when the switch succeeds.
    display.current = *listed;
    return true;
}

}  // namespace

int CountDisplayModes() {
    return static_cast<int>(ListModes().size());
}

bool ReadDisplayMode(int index, DisplayMode* mode) {
    // Rebuilt on each call, so an index from an earlier count holds only while the list has not
    // changed.
    const std::vector<DisplayMode> modes = ListModes();
    if (mode == nullptr || index < 0 || index >= static_cast<int>(modes.size())) return false;
    *mode = modes[static_cast<std::size_t>(index)];
    return true;
}

bool SwitchDisplayMode(WindowHandle window, const DisplayMode& mode) {
    if (g_standIn != nullptr) return SwitchStandIn(*g_standIn, mode);
    SDL_Window* sdl = GetSdlWindow(window);
    SDL_DisplayMode found{};
    if (sdl == nullptr || !FindSdlMode(mode, &found)) return false;
    // The mode is set before going full screen; when setting it fails, full screen is not
    // attempted.
    return SDL_SetWindowDisplayMode(sdl, &found) == 0 &&
           SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

void RestoreDisplayMode(WindowHandle window) {
    if (g_standIn != nullptr) {
        // All zero marks the desktop mode.
        g_standIn->current = DisplayMode{};
        return;
    }
    SDL_Window* sdl = GetSdlWindow(window);
    if (sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(sdl, 0);
}

bool ReadDesktopMetrics(DesktopMetrics* metrics) {
    if (metrics == nullptr) return false;
    if (g_standIn != nullptr) {
        *metrics = g_standIn->desktop;
        return true;
    }
    if (!detail::AcquireVideo()) return false;
    SDL_DisplayMode desktop{};
    const bool read = SDL_GetDesktopDisplayMode(kFirstDisplay, &desktop) == 0;
    // On failure *metrics is left as it was.
    if (read) *metrics = DesktopMetrics{desktop.w, desktop.h, ReportedDepth(desktop.format)};
    return read;
}

void UseDisplayStandIn(DisplayStandIn* display) {
    // Null hands the answers back to SDL.
    g_standIn = display;
}

void InhibitScreenSaver(bool inhibit) {
    // Stored even off the video thread, so the video picks it up when it starts.
    detail::System().screenSaverInhibited = inhibit;
    // With SDL's video up the change takes effect now; otherwise when the video starts.
    if (detail::IsVideoThread()) detail::ApplyScreenSaverSetting();
}

bool IsScreenSaverInhibited() {
    return detail::System().screenSaverInhibited;
}

}  // namespace plat
