// Stands between the engine and SDL's window surface in a test program (window_surface_seam.cpp defines
// SDL's own names there, so the engine's calls come here first): a test can have the surface withheld,
// the conversion of pixels into it or its hand-off to the window fail, and the hand-offs written down
// among its other events. Everything else goes on to SDL unchanged.
#pragma once

#include <string>

namespace vorna::test {

struct WindowSurfaceSeam {
    // SDL_GetWindowSurface answers null.
    bool withholdSurface = false;
    // SDL_ConvertPixels fails without writing.
    bool failConversion = false;
    // SDL_UpdateWindowSurface fails after handing the surface on.
    bool failHandOff = false;
    // When set, each SDL_UpdateWindowSurface appends kHandOffEvent.
    std::string* events = nullptr;

    static constexpr char kHandOffEvent = 'U';
};

// The seam in force: default (passing everything on) until a test changes it.
WindowSurfaceSeam& CurrentWindowSurfaceSeam();

// Sets the seam for the scope's life.
class ScopedWindowSurfaceSeam {
  public:
    explicit ScopedWindowSurfaceSeam(const WindowSurfaceSeam& seam) { CurrentWindowSurfaceSeam() = seam; }
    ~ScopedWindowSurfaceSeam() { CurrentWindowSurfaceSeam() = WindowSurfaceSeam{}; }
    ScopedWindowSurfaceSeam(const ScopedWindowSurfaceSeam&) = delete;
    ScopedWindowSurfaceSeam& operator=(const ScopedWindowSurfaceSeam&) = delete;
};

}  // namespace vorna::test
