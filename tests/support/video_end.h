// The end of SDL's video before a test program exits. The window layer keeps the video and the GL driver
// up for the whole process, so without this end the driver's threads (llvmpipe's rasterisers and compute
// pool, the shader cache's writer) still run while the leak checker stops every thread at exit to scan it.
// Ending the display joins them.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

namespace vorna::test {

// Unloading the driver would leave the blocks it still holds in its own globals without a reference, and
// the leak checker would report them: every library loaded so far stays mapped to the end of the process.
inline int KeepLibraryMapped(dl_phdr_info* library, std::size_t, void*) {
    // The program itself has no name.
    if (library->dlpi_name[0] != '\0') dlopen(library->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

inline void EndVideo() {
    dl_iterate_phdr(KeepLibraryMapped, nullptr);
    // Balances the window layer's own load of the GL library; windows still open release theirs as SDL
    // destroys them.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GL_UnloadLibrary();
    SDL_Quit();
}

}  // namespace vorna::test
