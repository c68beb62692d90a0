// The end of SDL's video and of the OpenGL device's driver before a test program exits. The window layer
// keeps the video, and the device's contexts keep the GL driver up for the whole process, so without this
// end the driver's threads (llvmpipe's rasterisers and compute pool, the shader cache's writer) still run
// while the leak checker stops every thread at exit to scan it. Ending the driver's display joins them.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

#include "platform/d3d/opengl/gl_context.h"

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
    plat::EndGlDriver();
    SDL_Quit();
}

}  // namespace vorna::test
