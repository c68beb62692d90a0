// Injected SDL input for the input-layer tests: keys with their modifiers, mouse buttons, text, and a
// virtual game controller whose rumble requests are recorded.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::testing {

// Queues a key event on SDL's queue without delivering it; the key symbol is looked up from the
// scancode, and mod is stored as given, so a test can claim a lock state such as KMOD_NUM that the
// real keyboard does not have.
inline void PushKey(SDL_Scancode scancode, bool down, std::uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// Queues a press or release of an SDL button number at window coordinates x, y, which default to
// the origin.
inline void PushButton(std::uint8_t button, bool down, int x = 0, int y = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// Queues a focus-lost window event addressed to the window with this SDL id.
inline void PushFocusLost(std::uint32_t windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = windowId;
    SDL_PushEvent(&event);
}

// One rumble request as SDL handed it to the pad: the low- and high-frequency motor strengths.
struct Rumble {
    std::uint16_t low;
    std::uint16_t high;
};

// A controller of SDL's own making: two axes, a hat and four buttons, with rumble.
class VirtualPad {
  public:
    // The joystick subsystem is initialised here and quit in the destructor, so each pad holds its
    // own reference; the axis count comes from the argument, six unless given.
    explicit VirtualPad(int axes = 6) {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = 4;
        desc.nhats = 1;
        desc.name = "Test Pad";
        // SDL passes this pointer back to the rumble callback, which is why copying is deleted: a
        // copy would leave the callback writing into the original's rumbles.
        desc.userdata = this;
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(user)->rumbles.push_back(Rumble{low, high});
            return 0;
        };
        // A failed attach gives -1; opening that index then gives null, which attached() reports.
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = SDL_JoystickOpen(deviceIndex_);
    }
    ~VirtualPad() {
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(deviceIndex_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    // Each setter calls SDL_JoystickUpdate so the new state can be read at once, without an
    // event-loop pass.
    void SetAxis(int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        SDL_JoystickUpdate();
    }
    void SetButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_JoystickUpdate();
    }
    void SetHat(Uint8 value) {
        SDL_JoystickSetVirtualHat(joystick_, 0, value);
        SDL_JoystickUpdate();
    }

    // Appended by the rumble callback, one entry per request in the order received.
    std::vector<Rumble> rumbles;

  private:
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace plat::testing
