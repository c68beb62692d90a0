#include "platform/window/x11_window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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

// Xlib calls it from inside the request whose error it read, on that request's thread; it makes no X
// request itself, and no one holds the watch's lock while calling Xlib.
int HandleXError(Display* display, XErrorEvent* error) {
    LossWatch& watch = Watch();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(watch.mutex);
        for (WatchedWindow& window : watch.windows) {
            if (window.xWindow != error->resourceid) continue;
            if (!window.lost && !TellsOfMissingWindow(*error)) break;
            window.lost = true;
            return 0;
        }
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

WindowHold::WindowHold(SDL_Window* window) {
    detail::LossWatch& watch = detail::Watch();
    const std::uint32_t sdlId = SDL_GetWindowID(window);
    Display* display = nullptr;
    XID xWindow = 0;
    {
        std::lock_guard lock(watch.mutex);
        const detail::WatchedWindow* watched = detail::FindAlive(watch, sdlId);
        if (watched == nullptr) return;
        lost_ = watched->lost;
        if (lost_) return;
        display = watched->display;
        xWindow = watched->xWindow;
    }
    XGrabServer(display);
    grabbed_ = display;
    // A window that is gone answers with BadWindow, which the error handler takes and notes; the
    // attributes are then never filled in.
    XWindowAttributes attributes;
    lost_ = XGetWindowAttributes(display, xWindow, &attributes) == 0;
}

WindowHold::~WindowHold() {
    if (grabbed_ == nullptr) return;
    XUngrabServer(grabbed_);
    // The other clients go on at once, and the errors of what was made under the hold reach the handler
    // while the window is still watched.
    XSync(grabbed_, False);
}

}  // namespace plat
