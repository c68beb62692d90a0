/*
 * Acts as a minimal window manager on its own connection to the test server. Start listens for
 * substructure events on the root window and maps a small window of its own for TakeFocus. Serve
 * drains pending events and minimises each window that asks for the iconic state. IsMinimised and
 * Activate look windows up by title through server_, then read or undo the state that SetIconic
 * writes.
 */
#include "stand_in_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace vorna::test {

namespace {

constexpr int kOwnWindowSize = 16;

// Reads the first 32-bit field of WM_STATE. A failed read, a missing property or a wrong format
// all count as WithdrawnState.
long ReadWmState(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32 && count > 0) {
        state = reinterpret_cast<long*>(data)[0];
    }
    if (data != nullptr) XFree(data);
    return state;
}

}  // namespace

StandInWindowManager::~StandInWindowManager() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool StandInWindowManager::Start(std::string* error) {
    display_ = XOpenDisplay(server_.DisplayName().c_str());
    if (display_ == nullptr) {
        *error = "the window manager cannot connect to " + server_.DisplayName();
        return false;
    }
    // WM_CHANGE_STATE goes to the root window for the clients that watch its children.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // A 16 by 16 window at the root's corner, with no border.
    ownWindow_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kOwnWindowSize,
                                     kOwnWindowSize, 0, 0, 0);
    XMapWindow(display_, ownWindow_);
    XSync(display_, False);
    return true;
}

void StandInWindowManager::Serve() {
    const Atom changeState = XInternAtom(display_, "WM_CHANGE_STATE", False);
    // Checks XPending first so Serve never blocks; requests are handled only when the test calls
    // it.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == changeState &&
            event.xclient.data.l[0] == IconicState) {
            Minimise(event.xclient.window);
        }
    }
}

void StandInWindowManager::Minimise(unsigned long window) {
    // Recorded before unmapping, so WasAskedToMinimise stays true after the window is gone.
    // Repeated requests add the window again.
    askedToMinimise_.push_back(window);
    XUnmapWindow(display_, window);
    SetIconic(window, true);
    XSync(display_, False);
}

void StandInWindowManager::SetIconic(unsigned long window, bool iconic) {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // WM_STATE holds two longs: the state and an icon window, here None.
    const long state[] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    const Atom netState = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    // A count of 0 replaces _NET_WM_STATE with an empty list, which drops HIDDEN together with any
    // other state.
    XChangeProperty(display_, window, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), iconic ? 1 : 0);
}

bool StandInWindowManager::WasAskedToMinimise(unsigned long window) const {
    return std::find(askedToMinimise_.begin(), askedToMinimise_.end(), window) != askedToMinimise_.end();
}

// A title that finds no window, where FindWindow returns 0, is never minimised.
bool StandInWindowManager::IsMinimised(const char* title) {
    const Window window = server_.FindWindow(title);
    XWindowAttributes attributes{};
    return window != 0 && XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state != IsViewable && ReadWmState(display_, window) == IconicState;
}

bool StandInWindowManager::Activate(const char* title) {
    const Window window = server_.FindWindow(title);
    if (window == 0) return false;
    // The state is cleared before mapping. A window that was not minimised is still raised and
    // given the focus.
    SetIconic(window, false);
    XMapRaised(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    return true;
}

void StandInWindowManager::TakeFocus() {
    XRaiseWindow(display_, ownWindow_);
    XSetInputFocus(display_, ownWindow_, RevertToParent, CurrentTime);
    XSync(display_, False);
}

}  // namespace vorna::test
