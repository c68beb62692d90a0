/* Counts the frames a program presents, without touching the program: loaded with LD_PRELOAD, it stands
 * in front of SDL's two present calls (SDL_GL_SwapWindow for the GL device, SDL_UpdateWindowSurface for
 * software drawing), adds one to a counter in the file named by VORNA_FRAME_COUNTER and hands the call on.
 * The file is mapped shared, so the benchmark script reads the count while the program runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static volatile uint64_t* g_frames;

__attribute__((constructor)) static void MapCounter(void) {
    const char* path = getenv("VORNA_FRAME_COUNTER");
    if (path == NULL) return;
    const int file = open(path, O_RDWR);
    if (file < 0) return;
    void* counter = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    if (counter != MAP_FAILED) g_frames = counter;
}

static void CountFrame(void) {
    if (g_frames != NULL) __atomic_add_fetch(g_frames, 1, __ATOMIC_RELAXED);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*next)(SDL_Window*);
    if (next == NULL) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    CountFrame();
    next(window);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*next)(SDL_Window*);
    if (next == NULL) next = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    CountFrame();
    return next(window);
}
