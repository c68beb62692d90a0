// What the engine and a system-key hook module agree on. The module exports
//     extern "C" int SetMSGHookDll(SDL_Window* window, SystemKeyHook** first, SystemKeyHook** second);
// which installs its hooks for the window and fills both slots (null for a hook it does not install); it
// returns 0, or -1 when it installed nothing. The engine removes each hook through its own function and
// only then releases the module, so no hook outlives the code that serves it.
#pragma once

struct SDL_Window;

namespace plat {

inline constexpr const char* kSystemKeyHookEntry = "SetMSGHookDll";

struct SystemKeyHook {
    void (*remove)(SystemKeyHook* hook);
};

using SetSystemKeyHooksFunction = int (*)(SDL_Window* window, SystemKeyHook** first, SystemKeyHook** second);

inline void RemoveSystemKeyHook(SystemKeyHook* hook) {
    if (hook != nullptr) hook->remove(hook);
}

}  // namespace plat
