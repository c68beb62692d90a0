/*
 * Defines three functions under SDL's own C names, so the program's calls reach them before SDL's
 * library. Each one reads the seam returned by CurrentWindowSurfaceSeam and then either answers
 * failure or hands on to SDL's definition, which is found through dlsym. With the default seam
 * every call goes through unchanged.
 */
#include "support/window_surface_seam.h"

#include <SDL.h>
#include <dlfcn.h>

namespace vorna::test {

namespace {

// SDL's own function of the name, found behind this program's definition.
template <typename Function>
Function NextDefinition(const char* name) {
    // RTLD_NEXT searches only the objects loaded after this one, skipping this definition.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

WindowSurfaceSeam& CurrentWindowSurfaceSeam() {
    // Made on first use, with every field at its default.
    static WindowSurfaceSeam seam;
    return seam;
}

}  // namespace vorna::test

using vorna::test::CurrentWindowSurfaceSeam;
using vorna::test::NextDefinition;

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
    // Looked up once, on the first call.
    static const auto next = NextDefinition<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
    if (CurrentWindowSurfaceSeam().withholdSurface) return nullptr;
    return next(window);
}

extern "C" int SDL_ConvertPixels(int width, int height, Uint32 sourceFormat, const void* source,
                                 int sourcePitch, Uint32 destinationFormat, void* destination,
                                 int destinationPitch) {
    static const auto next =
        NextDefinition<int (*)(int, int, Uint32, const void*, int, Uint32, void*, int)>("SDL_ConvertPixels");
    if (CurrentWindowSurfaceSeam().failConversion) return -1;
    return next(width, height, sourceFormat, source, sourcePitch, destinationFormat, destination,
                destinationPitch);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto next = NextDefinition<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const vorna::test::WindowSurfaceSeam& seam = CurrentWindowSurfaceSeam();
    // The event is noted before the real update runs.
    if (seam.events != nullptr) *seam.events += vorna::test::WindowSurfaceSeam::kHandOffEvent;
    const int result = next(window);
    // The real update always runs, so the surface still reaches the window even when the caller is
    // told it failed.
    return seam.failHandOff ? -1 : result;
}
