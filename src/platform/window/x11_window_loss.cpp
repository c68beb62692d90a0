#include "platform/window/x11_window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/window/window.h"

namespace plat {

namespace detail {

namespace {

constexpr const char* kX11Driver = "x11";

struct WatchedWindow {
    Display* display;
    XID xWindow;
    std::uint32_t sdlId;
    bool lost = false;
    bool reported = false;
    // Drawing contexts made for the window after it was gone: they never came to exist, so freeing each
    // of them fails once more (the error then names the context, not the window).
    int contextsNeverMade = 0;
    // False once SDL destroyed the window; a lost window's entry stays for the answers still to come.
    bool alive = true;
};

struct LossWatch {
    std::mutex mutex;
    std::vector<WatchedWindow> windows;
    XErrorHandler previous = nullptr;
    bool handlerInstalled = false;
};

LossWatch& Watch() {
    static LossWatch watch;
    return watch;
}

// The entry of an SDL window SDL has not destroyed yet, or null; the watch's lock is held.
WatchedWindow* FindAlive(LossWatch& watch, std::uint32_t sdlId) {
    for (WatchedWindow& watched : watch.windows) {
        if (watched.sdlId == sdlId && watched.alive) return &watched;
    }
    return nullptr;
}

bool TellsOfMissingWindow(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

// An error naming a watched window; false for one that tells of something else on a window not lost.
bool TakeWindowError(LossWatch& watch, const XErrorEvent& error) {
    for (WatchedWindow& window : watch.windows) {
        if (window.xWindow != error.resourceid) continue;
        if (!window.lost && !TellsOfMissingWindow(error)) return false;
        window.lost = true;
        if (error.request_code == X_CreateGC) ++window.contextsNeverMade;
        return true;
    }
    return false;
}

// The failed free of a drawing context that was made for a window already gone (SDL's window surface
// makes one and frees it with the window).
bool TakeFreeOfContextNeverMade(LossWatch& watch, Display* display, const XErrorEvent& error) {
    if (error.error_code != BadGC || error.request_code != X_FreeGC) return false;
    for (WatchedWindow& window : watch.windows) {
        if (window.display != display || window.contextsNeverMade == 0) continue;
        --window.contextsNeverMade;
        return true;
    }
    return false;
}

// Xlib calls it from inside the request whose error it read, on that request's thread; it makes no X
// request itself, and no one holds the watch's lock while calling Xlib.
int HandleXError(Display* display, XErrorEvent* error) {
    LossWatch& watch = Watch();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(watch.mutex);
        if (TakeWindowError(watch, *error) || TakeFreeOfContextNeverMade(watch, display, *error)) return 0;
        previous = watch.previous;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

void InstallErrorHandler() {
    LossWatch& watch = Watch();
    const XErrorHandler previous = XSetErrorHandler(HandleXError);
    std::lock_guard lock(watch.mutex);
    watch.previous = previous;
}

}  // namespace

void WatchForLoss(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, kX11Driver) != 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    LossWatch& watch = Watch();
    bool firstWindow = false;
    {
        std::lock_guard lock(watch.mutex);
        watch.windows.push_back(
            WatchedWindow{info.info.x11.display, info.info.x11.window, SDL_GetWindowID(window)});
        firstWindow = !watch.handlerInstalled;
        watch.handlerInstalled = true;
    }
    if (!firstWindow) return;
    InstallErrorHandler();
    // X events reach the pump as system events: among them the DestroyNotify of a window of ours.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StopWatching(SDL_Window* window) {
    LossWatch& watch = Watch();
    std::lock_guard lock(watch.mutex);
    if (WatchedWindow* watched = FindAlive(watch, SDL_GetWindowID(window))) watched->alive = false;
    std::erase_if(watch.windows,
                  [](const WatchedWindow& watched) { return !watched.alive && !watched.lost; });
}

void NoteDestroyEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& xEvent = event.syswm.msg->msg.x11.event;
    if (xEvent.type != DestroyNotify) return;
    LossWatch& watch = Watch();
    std::lock_guard lock(watch.mutex);
    for (WatchedWindow& watched : watch.windows) {
        if (watched.xWindow == xEvent.xdestroywindow.window && watched.alive) watched.lost = true;
    }
}

std::vector<std::uint32_t> TakeLostWindows() {
    std::vector<std::uint32_t> lost;
    LossWatch& watch = Watch();
    std::lock_guard lock(watch.mutex);
    for (WatchedWindow& watched : watch.windows) {
        if (!watched.lost || watched.reported || !watched.alive) continue;
        watched.reported = true;
        lost.push_back(watched.sdlId);
    }
    return lost;
}

}  // namespace detail

bool IsWindowLost(SDL_Window* window) {
    detail::LossWatch& watch = detail::Watch();
    std::lock_guard lock(watch.mutex);
    const detail::WatchedWindow* watched = detail::FindAlive(watch, SDL_GetWindowID(window));
    return watched != nullptr && watched->lost;
}

}  // namespace plat
