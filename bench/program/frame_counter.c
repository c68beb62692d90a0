/* Counts the frames a program presents and notes when each one was handed to the window, without touching
 * the program: loaded with LD_PRELOAD, it stands in front of SDL's two present calls (SDL_GL_SwapWindow,
 * SDL_UpdateWindowSurface), and hands each call on after writing it down in the file named by
 * VORNA_FRAME_COUNTER. The file is mapped shared, so the benchmark script reads it while the program runs:
 * a 64-bit count of presents, then as many 64-bit slots as the file has room for, a ring of the
 * CLOCK_MONOTONIC nanoseconds at which each present was called (present n in slot n modulo the slots). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static volatile uint64_t* g_frames;
static volatile uint64_t* g_times;
static uint64_t g_timeSlots;

__attribute__((constructor)) static void MapCounter(void) {
    const char* path = getenv("VORNA_FRAME_COUNTER");
    if (path == NULL) return;
    const int file = open(path, O_RDWR);
    if (file < 0) return;
    struct stat status;
    if (fstat(file, &status) != 0 || (size_t)status.st_size < sizeof(uint64_t)) {
        close(file);
        return;
    }
    void* mapped = mmap(NULL, (size_t)status.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    if (mapped == MAP_FAILED) return;
    g_frames = mapped;
    g_times = g_frames + 1;
    g_timeSlots = (uint64_t)status.st_size / sizeof(uint64_t) - 1;
}

static uint64_t MonotonicNanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

/* The time is in its slot before the count tells the reader that it is there. */
static void CountFrame(void) {
    if (g_frames == NULL) return;
    const uint64_t frame = *g_frames;
    if (g_timeSlots != 0) g_times[frame % g_timeSlots] = MonotonicNanoseconds();
    __atomic_store_n(g_frames, frame + 1, __ATOMIC_RELEASE);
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
