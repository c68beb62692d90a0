// A hidden 640 x 480 popup window that stands in for the engine's main window while a test starts the
// graphics system without the rest of the engine: the device draws into it, and it counts as the main
// window, windowed and active. Close it after the graphics system ended.
#pragma once

#include <cstdlib>

#include "core/window/window_state.h"
#include "platform/window/window.h"

namespace vorna::test {

class StandInMainWindow {
  public:
    StandInMainWindow() = default;
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;
    ~StandInMainWindow() { Close(); }

    // false when the window cannot be made.
    bool Open(const char* className) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        className_ = className;
        plat::RegisterWindowClass(className, &plat::DefWindowProc);
        window_ = plat::CreateWindow(
            plat::WindowCreateParams{className, "test", plat::WS_POPUP, 0, 0, 0, kWidth, kHeight});
        if (window_ == nullptr) return false;
        g_windowState.mainWindow = window_;
        g_windowState.windowMode = 1;
        g_windowState.active = 1;
        return true;
    }

    void Close() {
        if (className_ == nullptr) return;
        g_windowState.mainWindow = nullptr;
        g_windowState.active = 0;
        if (window_ != nullptr) plat::DestroyWindow(window_);
        plat::UnregisterWindowClass(className_);
        window_ = nullptr;
        className_ = nullptr;
    }

    plat::WindowHandle handle() const { return window_; }

  private:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    const char* className_ = nullptr;
    plat::WindowHandle window_ = nullptr;
};

}  // namespace vorna::test
