// The colour of one pixel of an SDL surface (a window's surface, say) as 0xRRGGBB, whatever its format.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace vorna::test {

inline std::uint32_t ReadSurfacePixel(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    std::uint32_t raw = 0;
    std::memcpy(
        &raw,
        static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
        surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

}  // namespace vorna::test
