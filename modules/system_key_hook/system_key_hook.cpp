// The system-key hook module for X11: while installed, the key combinations a desktop keeps for itself
// (switching windows, the desktop's menus) are grabbed by the program, so they reach it instead of the
// window manager. The first hook holds the switching combinations, the second the desktop's menu keys.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <new>
#include <vector>

#include "platform/os/system_key_hook.h"

namespace {

struct KeyCombination {
    KeySym key;
    unsigned int modifiers;
};

// Caps Lock and Num Lock take part in a grab's modifiers; each combination is grabbed under all four.
constexpr std::array<unsigned int, 4> kLockVariants = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

const std::vector<KeyCombination> kSwitchingKeys = {
    {XK_Tab, Mod1Mask},       {XK_Tab, Mod1Mask | ShiftMask},      {XK_Escape, Mod1Mask},
    {XK_Escape, ControlMask}, {XK_Delete, ControlMask | Mod1Mask}, {XK_F4, Mod1Mask},
};

const std::vector<KeyCombination> kMenuKeys = {
    {XK_Super_L, 0},
    {XK_Super_R, 0},
    {XK_Menu, 0},
    {XK_space, Mod1Mask},
};

// A combination another client holds already is left to it; the rest stay grabbed.
int IgnoreRefusedGrab(Display*, XErrorEvent*) {
    return 0;
}

struct GrabHook {
    plat::SystemKeyHook hook;  // first, so that the engine's pointer is the record's
    Display* display;
    Window root;
    const std::vector<KeyCombination>* keys;
};

void ForEachGrab(const GrabHook& grab, void (*apply)(Display*, int, unsigned int, Window)) {
    for (const KeyCombination& combination : *grab.keys) {
        const int code = XKeysymToKeycode(grab.display, combination.key);
        if (code == 0) continue;
        for (const unsigned int lock : kLockVariants)
            apply(grab.display, code, combination.modifiers | lock, grab.root);
    }
}

void Grab(Display* display, int code, unsigned int modifiers, Window root) {
    XGrabKey(display, code, modifiers, root, True, GrabModeAsync, GrabModeAsync);
}

void Ungrab(Display* display, int code, unsigned int modifiers, Window root) {
    XUngrabKey(display, code, modifiers, root);
}

void RemoveGrabHook(plat::SystemKeyHook* hook) {
    auto* grab = reinterpret_cast<GrabHook*>(hook);
    ForEachGrab(*grab, Ungrab);
    XFlush(grab->display);
    delete grab;
}

plat::SystemKeyHook* InstallGrabHook(Display* display, Window root, const std::vector<KeyCombination>& keys) {
    auto* grab = new (std::nothrow) GrabHook{plat::SystemKeyHook{RemoveGrabHook}, display, root, &keys};
    if (grab == nullptr) return nullptr;
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreRefusedGrab);
    ForEachGrab(*grab, Grab);
    XSync(display, False);
    XSetErrorHandler(previous);
    return &grab->hook;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SetMSGHookDll(SDL_Window* window,
                                                                    plat::SystemKeyHook** first,
                                                                    plat::SystemKeyHook** second) {
    if (first == nullptr || second == nullptr) return -1;
    *first = nullptr;
    *second = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return -1;
    }
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    *first = InstallGrabHook(display, root, kSwitchingKeys);
    *second = InstallGrabHook(display, root, kMenuKeys);
    return *first != nullptr || *second != nullptr ? 0 : -1;
}
