// What the software-renderer benchmarks share: the engine configurations with the SDL blit settings
// that do the nearest work, sprite-like source content, SDL views of the engine's images and the rate
// counter.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "softrender/memimg/memimg.h"
#include "softrender/memimg/soft_draw_state.h"

namespace softbench {

using vorna::MEMIMG;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

// One key colour per format; it is given to the engine as the source's key, written into
// FillSource's holes, and set as SDL's colour key for the opaque_key case.
inline constexpr std::uint32_t kKey565 = 0xF81F;
inline constexpr std::uint32_t kKey8888 = 0x00FF00FF;
// Passed as the bright colour when a case has bright off; kBrightColor is passed when it is on,
// and its bytes become SDL's colour modulation.
inline constexpr std::uint32_t kBrightOff = 0xFFFFFF;
inline constexpr std::uint32_t kBrightColor = 0x80C0FF;

// One engine configuration and the SDL blit that does the nearest work.
struct BlitCase {
    const char* name;
    // Handed unchanged with param to SetMemImgBlend.
    int mode;
    int param;
    // The source is made with per-pixel alpha, which also picks its layout in FillSource and
    // SdlSource.
    bool sourceAlpha;
    // Passed to the engine draw as its transparency flag, 1 or 0.
    bool transparency;
    bool bright;
    // The engine draw gets the Scene's 8-bit ramp image as its blend graph.
    bool blendGraph;
    SDL_BlendMode sdlBlend;
    int sdlAlphaMod;  // 255 = none
    bool sdlColorKey;
    bool sdlColorMod;
};

// Each SDL column holds the nearest fixed SDL mode, so sub200 runs SDL's additive blend and
// invert200 its alpha blend, and graph_alpha200 runs a plain alpha blend with no alpha modulation.
inline const BlitCase kCases[] = {
    {"opaque", 0, 255, false, false, false, false, SDL_BLENDMODE_NONE, 255, false, false},
    {"opaque_key", 0, 255, false, true, false, false, SDL_BLENDMODE_NONE, 255, true, false},
    {"alpha128", 1, 128, false, false, false, false, SDL_BLENDMODE_BLEND, 128, false, false},
    {"alpha200", 1, 200, false, false, false, false, SDL_BLENDMODE_BLEND, 200, false, false},
    {"srcalpha", 0, 255, true, true, false, false, SDL_BLENDMODE_BLEND, 255, false, false},
    {"srcalpha_x200", 1, 200, true, true, false, false, SDL_BLENDMODE_BLEND, 200, false, false},
    {"add255", 2, 255, false, false, false, false, SDL_BLENDMODE_ADD, 255, false, false},
    {"add200", 2, 200, false, false, false, false, SDL_BLENDMODE_ADD, 200, false, false},
    {"sub200", 3, 200, false, false, false, false, SDL_BLENDMODE_ADD, 200, false, false},
    {"multiply", 4, 255, false, false, false, false, SDL_BLENDMODE_MOD, 255, false, false},
    {"invert200", 10, 200, false, false, false, false, SDL_BLENDMODE_BLEND, 200, false, false},
    {"mulfade200", 11, 200, false, false, false, false, SDL_BLENDMODE_MUL, 200, false, false},
    {"bright_opaque", 0, 255, false, false, true, false, SDL_BLENDMODE_NONE, 255, false, true},
    {"bright_alpha200", 1, 200, false, false, true, false, SDL_BLENDMODE_BLEND, 200, false, true},
    {"graph_alpha200", 1, 200, false, false, false, true, SDL_BLENDMODE_BLEND, 255, false, false},
};

// Fills a source with sprite-like content: colour runs, transparent stretches, edges of partial alpha.
inline void FillSource(const MEMIMG& img, int format, bool alpha, std::uint32_t seed) {
    // A fixed seed gives the same content for each run, and every Scene passes 7.
    std::mt19937 rng(seed);
    for (int y = 0; y < img.height; ++y) {
        std::uint8_t* row = img.pixels + static_cast<std::ptrdiff_t>(img.base->pitch) * y;
        for (int x = 0; x < img.width; ++x) {
            // The image is cut into 8 × 8 cells, and a cell whose column plus row of cells is a
            // multiple of 4 is a hole; the cell at (0, 0) is one, while its neighbour at (1, 0) is
            // not.
            const bool hole = (x / 8 + y / 8) % 4 == 0;
            const std::uint32_t color = rng();
            // Alpha is 0 in holes, random in the first column of each cell, and 255 elsewhere; rng
            // is drawn once more for those edge pixels.
            const std::uint32_t a = hole ? 0 : ((x % 8) == 0 ? rng() & 0xFF : 255);
            if (format == MEMIMG_XRGB8888) {
                const std::uint32_t v =
                    alpha ? (color & 0xFFFFFF) | a << 24 : (hole ? kKey8888 : color & 0xFFFFFF);
                std::memcpy(row + 4 * x, &v, 4);
            } else if (alpha) {
                const std::uint16_t c = static_cast<std::uint16_t>(color);
                std::memcpy(row + 4 * x, &c, 2);
                row[4 * x + 2] = static_cast<std::uint8_t>(a);
            } else {
                // Without alpha, a 16-bit pixel uses 2 bytes, and holes take the key colour.
                const std::uint16_t c = static_cast<std::uint16_t>(hole ? kKey565 : color);
                std::memcpy(row + 2 * x, &c, 2);
            }
        }
    }
}

// The same pixels as an SDL surface: the engine's buffer itself where SDL has the layout, else an ARGB
// copy (16-bit colours with a separate alpha byte have no SDL format).
struct SdlSource {
    // Used only for 16-bit sources with alpha; the surface points into this vector, so it must not
    // be resized while the surface lives.
    std::vector<std::uint32_t> argb;
    SDL_Surface* surface = nullptr;

    SdlSource(const MEMIMG& img, int format, bool alpha) {
        if (alpha && format == MEMIMG_RGB565) {
            argb.resize(static_cast<std::size_t>(img.width) * img.height);
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    const std::uint8_t* p =
                        img.pixels + static_cast<std::ptrdiff_t>(img.base->pitch) * y + 4 * x;
                    // Reads the little-endian 16-bit colour from the first two bytes of the pixel.
                    const std::uint32_t c = p[0] | p[1] << 8;
                    // Spreads the 5-6-5 fields over the top bits of each 8-bit channel, leaving
                    // the low bits zero, so 0xFFFF becomes red 0xF8, green 0xFC and blue 0xF8
                    // under the alpha from byte 2.
                    argb[y * img.width + x] = static_cast<std::uint32_t>(p[2]) << 24 |
                                              (c >> 11 & 0x1F) << 19 | (c >> 5 & 0x3F) << 10 |
                                              (c & 0x1F) << 3;
                }
            }
            surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), img.width, img.height, 32,
                                                         img.width * 4, SDL_PIXELFORMAT_ARGB8888);
            return;
        }
        // Everywhere else SDL reads the engine buffer and pitch directly; XRGB8888 with alpha maps
        // to ARGB8888 because its alpha is in the top byte, and without alpha to RGB888, which
        // ignores that byte.
        const Uint32 sdlFormat = format == MEMIMG_RGB565 ? SDL_PIXELFORMAT_RGB565
                                 : alpha                 ? SDL_PIXELFORMAT_ARGB8888
                                                         : SDL_PIXELFORMAT_RGB888;
        surface = SDL_CreateRGBSurfaceWithFormatFrom(
            img.pixels, img.width, img.height, format == MEMIMG_RGB565 ? 16 : 32, img.base->pitch, sdlFormat);
    }
    // Frees only the surface; its pixels belong to the engine image or to argb.
    ~SdlSource() { SDL_FreeSurface(surface); }
};

// The engine's draw state for a case: the whole screen as clip, MMX forms on.
inline void ApplyEngineCase(const BlitCase& c, int screenWidth, int screenHeight) {
    // The clip, blend, bright colour, graph ramp and MMX settings are global, so each benchmark
    // sets them for its own case before it times anything.
    const vorna::INTRECT clip{0, 0, screenWidth, screenHeight};
    vorna::SetMemImgClipRect(&clip);
    vorna::SetMemImgBlend(c.mode, c.param);
    vorna::SetMemImgBrightColor(c.bright ? kBrightColor : kBrightOff);
    vorna::BuildBlendGraphRamp(128, 255);
    vorna::SetMemImgMmx(1);
}

// SDL's settings for a case on the source surface.
inline void ApplySdlCase(SDL_Surface* surface, const BlitCase& c, int format) {
    // An alpha modulation of 255 leaves the source alpha unchanged.
    SDL_SetSurfaceBlendMode(surface, c.sdlBlend);
    SDL_SetSurfaceAlphaMod(surface, static_cast<Uint8>(c.sdlAlphaMod));
    // The colour key is only set for cases that ask for it, and the key matches the colour
    // FillSource writes into holes for that format.
    if (c.sdlColorKey) SDL_SetColorKey(surface, SDL_TRUE, format == MEMIMG_RGB565 ? kKey565 : kKey8888);
    if (c.sdlColorMod)
        SDL_SetSurfaceColorMod(surface, kBrightColor >> 16 & 0xFF, kBrightColor >> 8 & 0xFF,
                               kBrightColor & 0xFF);
}

inline void ReportRate(benchmark::State& state, double pixelsPerPass) {
    // kIsRate divides the count by the elapsed time, giving millions of pixels per second; 307200
    // pixels per pass over 1000 iterations in one second reports 307.2.
    state.counters["Mpix/s"] = benchmark::Counter(
        pixelsPerPass * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace softbench
