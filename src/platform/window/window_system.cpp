#include "platform/window/window_system.h"

#include <SDL.h>

#include "platform/os/system_info.h"
#include "platform/os/thread.h"
#include "platform/window/close_signals.h"

namespace plat::detail {

WindowSystem& System() {
    static WindowSystem* system = new WindowSystem;  // lives as long as the process: windows may outlive main
    return *system;
}

bool AcquireVideo() {
    WindowSystem& system = System();
    const std::uint32_t self = CurrentThreadId();
    {
        std::lock_guard lock(system.mutex);
        if (system.videoThread != 0) return system.videoThread == self;
    }
    // The screen saver is this layer's to switch (InhibitScreenSaver), and the termination signals are
    // this layer's to turn into close requests (close_signals.h), not SDL's to turn into an event nobody
    // reads.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is what both presents draw into (the software renderer's through platform/gdi,
    // the OpenGL device's read back from its own context). SDL would show it through a renderer of its
    // own on OpenGL: a context on the window, whose driver asks the window system about the window on
    // every frame. The window surface is shown with the window system's own copy instead. SDL decides
    // once, at the first surface, so the hint goes in before any window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    {
        std::lock_guard lock(system.mutex);
        system.videoThread = self;
    }
    CatchCloseSignals();
    ApplyScreenSaverSetting();
    return true;
}

bool IsVideoThread() {
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    return system.videoThread != 0 && system.videoThread == CurrentThreadId();
}

void ApplyScreenSaverSetting() {
    if (System().screenSaverInhibited) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

WindowRecord* FindWindowRecord(WindowHandle window) {
    if (window == nullptr) return nullptr;
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    auto found = system.windows.find(window);
    return found == system.windows.end() ? nullptr : found->second.get();
}

WindowRecord* FindWindowBySdlId(std::uint32_t sdlId) {
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    for (auto& [handle, record] : system.windows) {
        if (record->sdlId == sdlId) return record.get();
    }
    return nullptr;
}

WindowRecord* NewestWindowOfThread() {
    WindowSystem& system = System();
    const std::uint32_t self = CurrentThreadId();
    std::lock_guard lock(system.mutex);
    for (auto it = system.creationOrder.rbegin(); it != system.creationOrder.rend(); ++it) {
        WindowRecord* record = system.windows.at(*it).get();
        if (record->ownerThread == self) return record;
    }
    return nullptr;
}

int WindowCodePage() {
    return OemCodePage();
}

}  // namespace plat::detail
