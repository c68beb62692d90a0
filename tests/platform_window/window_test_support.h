// A window of the test's own class whose procedure records what it receives.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace plat::testing {

struct Received {
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& Log() {
    static std::vector<Received> received;
    return received;
}

// A message as a test compares it: its number and wParam.
struct Seen {
    std::uint32_t message;
    WPARAM wParam;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& seen, std::ostream* out) {
        *out << std::hex << "{0x" << seen.message << ", 0x" << seen.wParam << "}";
    }
};

// The key presses, characters and commands received, in order.
inline std::vector<Seen> KeysCharactersAndCommands() {
    std::vector<Seen> seen;
    for (const Received& r : Log()) {
        switch (r.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_COMMAND:
                seen.push_back(Seen{r.message, r.wParam});
                break;
            default:
                break;
        }
    }
    return seen;
}

inline LRESULT RecordingProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    Log().push_back(Received{message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// A key press as SDL reports it: the key, then the text it typed (when it typed any) right behind it.
inline void PushKeyPress(std::uint32_t windowId, SDL_Scancode scancode, std::uint16_t modifiers,
                         const char* text = "") {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = windowId;
    key.key.keysym.scancode = scancode;
    key.key.keysym.mod = modifiers;
    SDL_PushEvent(&key);
    if (*text == '\0') return;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = windowId;
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    SDL_PushEvent(&typed);
}

class RecordingWindow {
  public:
    explicit RecordingWindow(std::uint32_t style = WS_POPUP | WS_VISIBLE) {
        RegisterWindowClass(kClassName, RecordingProc);
        handle_ = CreateWindow(WindowCreateParams{kClassName, "test", style, 0, 100, 50, 320, 240});
        Drain();
        Log().clear();
    }
    ~RecordingWindow() {
        if (IsWindow(handle_)) DestroyWindow(handle_);
        UnregisterWindowClass(kClassName);
        Drain();
        Log().clear();
    }
    WindowHandle handle() const { return handle_; }
    std::uint32_t sdlId() const { return SDL_GetWindowID(GetSdlWindow(handle_)); }

    // Dispatches everything that waits, as a message loop would.
    static void Drain() {
        Message message{};
        while (PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }

  private:
    static constexpr const char* kClassName = "PlatformWindowTest";
    WindowHandle handle_ = nullptr;
};

}  // namespace plat::testing
