// Throughput of the software blits (Mpix/s) for a 640 x 480 blit and for 300 blits of 32 x 32, per
// format, blend mode and leaf features, next to a row-by-row memcpy of the same bytes and SDL's own
// surface blit of the same images with the nearest SDL blend mode, all in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/window/window_state.h"
#include "graphics/memimg/lookup_tables.h"
#include "graphics/memimg/memimg.h"
#include "graphics/memimg/soft_draw_state.h"
#include "softrender/soft_blit.h"

namespace {

using vorna::MEMIMG;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSpriteSize = 32;
constexpr int kSpriteCount = 300;
constexpr std::uint32_t kKey565 = 0xF81F;
constexpr std::uint32_t kKey8888 = 0x00FF00FF;
constexpr std::uint32_t kBrightOff = 0xFFFFFF;
constexpr std::uint32_t kBrightColor = 0x80C0FF;

enum class Scenario { Frame, Sprites };

// One engine configuration and the SDL blit that does the nearest work.
struct BlitCase {
    const char* name;
    int mode;
    int param;
    bool sourceAlpha;
    bool transparency;
    bool bright;
    bool blendGraph;
    SDL_BlendMode sdlBlend;
    int sdlAlphaMod;  // 255 = none
    bool sdlColorKey;
    bool sdlColorMod;
};

const BlitCase kCases[] = {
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
void FillSource(const MEMIMG& img, int format, bool alpha, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < img.height; ++y) {
        std::uint8_t* row = img.pixels + static_cast<std::ptrdiff_t>(img.base->pitch) * y;
        for (int x = 0; x < img.width; ++x) {
            const bool hole = (x / 8 + y / 8) % 4 == 0;
            const std::uint32_t color = rng();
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
                const std::uint16_t c = static_cast<std::uint16_t>(hole ? kKey565 : color);
                std::memcpy(row + 2 * x, &c, 2);
            }
        }
    }
}

// The same pixels as an SDL surface: the engine's buffer itself where SDL has the layout, else an ARGB
// copy (16-bit colours with a separate alpha byte have no SDL format).
struct SdlSource {
    std::vector<std::uint32_t> argb;
    SDL_Surface* surface = nullptr;

    SdlSource(const MEMIMG& img, int format, bool alpha) {
        if (alpha && format == MEMIMG_RGB565) {
            argb.resize(static_cast<std::size_t>(img.width) * img.height);
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    const std::uint8_t* p =
                        img.pixels + static_cast<std::ptrdiff_t>(img.base->pitch) * y + 4 * x;
                    const std::uint32_t c = p[0] | p[1] << 8;
                    argb[y * img.width + x] = static_cast<std::uint32_t>(p[2]) << 24 |
                                              (c >> 11 & 0x1F) << 19 | (c >> 5 & 0x3F) << 10 |
                                              (c & 0x1F) << 3;
                }
            }
            surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), img.width, img.height, 32,
                                                         img.width * 4, SDL_PIXELFORMAT_ARGB8888);
            return;
        }
        const Uint32 sdlFormat = format == MEMIMG_RGB565 ? SDL_PIXELFORMAT_RGB565
                                 : alpha                 ? SDL_PIXELFORMAT_ARGB8888
                                                         : SDL_PIXELFORMAT_RGB888;
        surface = SDL_CreateRGBSurfaceWithFormatFrom(
            img.pixels, img.width, img.height, format == MEMIMG_RGB565 ? 16 : 32, img.base->pitch, sdlFormat);
    }
    ~SdlSource() { SDL_FreeSurface(surface); }
};

struct Scene {
    MEMIMG screen{};
    MEMIMG source{};
    MEMIMG graph{};
    std::vector<SDL_Point> positions;

    Scene(int format, bool alpha, Scenario scenario) {
        vorna::BuildMemImgTables();
        vorna::CreateMemImg(&screen, kScreenWidth, kScreenHeight, -1, 0, format, 0, 0, 0, nullptr);
        vorna::FillMemImgPixels(&screen, nullptr, format == MEMIMG_RGB565 ? 0x7BEF : 0x808080);
        const int size = scenario == Scenario::Frame ? 0 : kSpriteSize;
        const int w = size ? size : kScreenWidth;
        const int h = size ? size : kScreenHeight;
        vorna::CreateMemImg(&source, w, h, -1, format == MEMIMG_RGB565 ? kKey565 : kKey8888, format, 0, alpha,
                            0, nullptr);
        FillSource(source, format, alpha, 7);
        vorna::CreateMemImg(&graph, w, h, -1, 0, vorna::MEMIMG_CHANNEL8, 0, 0, 0, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                graph.pixels[y * graph.base->pitch + x] = static_cast<std::uint8_t>(x + y);
        }
        if (scenario == Scenario::Frame) {
            positions.push_back(SDL_Point{0, 0});
        } else {
            std::mt19937 rng(11);
            for (int i = 0; i < kSpriteCount; ++i) {
                positions.push_back(SDL_Point{static_cast<int>(rng() % (kScreenWidth - kSpriteSize)),
                                              static_cast<int>(rng() % (kScreenHeight - kSpriteSize))});
            }
        }
    }
    ~Scene() {
        vorna::ReleaseMemImg(&graph);
        vorna::ReleaseMemImg(&source);
        vorna::ReleaseMemImg(&screen);
    }
    double PixelsPerPass() const {
        return static_cast<double>(source.width) * source.height * positions.size();
    }
};

void ReportRate(benchmark::State& state, double pixelsPerPass) {
    state.counters["Mpix/s"] = benchmark::Counter(
        pixelsPerPass * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Engine(benchmark::State& state, int format, BlitCase c, Scenario scenario) {
    Scene scene(format, c.sourceAlpha, scenario);
    const vorna::INTRECT clip{0, 0, kScreenWidth, kScreenHeight};
    vorna::SetMemImgClipRect(&clip);
    vorna::SetMemImgBlend(c.mode, c.param);
    vorna::SetMemImgBrightColor(c.bright ? kBrightColor : kBrightOff);
    vorna::BuildBlendGraphRamp(128, 255);
    vorna::g_windowState.mmx = 1;
    const MEMIMG* graph = c.blendGraph ? &scene.graph : nullptr;
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            vorna::BlendBlitMemImg(&scene.screen, &scene.source, p.x, p.y, c.transparency ? 1 : 0, graph);
        }
        benchmark::ClobberMemory();
    }
    ReportRate(state, scene.PixelsPerPass());
}

void BM_Sdl(benchmark::State& state, int format, BlitCase c, Scenario scenario) {
    Scene scene(format, c.sourceAlpha, scenario);
    SdlSource src(scene.source, format, c.sourceAlpha);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(
        scene.screen.pixels, kScreenWidth, kScreenHeight, format == MEMIMG_RGB565 ? 16 : 32,
        scene.screen.base->pitch, format == MEMIMG_RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    SDL_SetSurfaceBlendMode(src.surface, c.sdlBlend);
    SDL_SetSurfaceAlphaMod(src.surface, static_cast<Uint8>(c.sdlAlphaMod));
    if (c.sdlColorKey) SDL_SetColorKey(src.surface, SDL_TRUE, format == MEMIMG_RGB565 ? kKey565 : kKey8888);
    if (c.sdlColorMod)
        SDL_SetSurfaceColorMod(src.surface, kBrightColor >> 16 & 0xFF, kBrightColor >> 8 & 0xFF,
                               kBrightColor & 0xFF);
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            SDL_Rect at{p.x, p.y, 0, 0};
            SDL_BlitSurface(src.surface, nullptr, screen, &at);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    ReportRate(state, scene.PixelsPerPass());
}

void BM_Memcpy(benchmark::State& state, int format, Scenario scenario) {
    Scene scene(format, false, scenario);
    const std::size_t rowBytes =
        static_cast<std::size_t>(scene.source.width) * scene.source.base->pixelFormat->bytesPerPixel;
    const int bytes = scene.screen.base->pixelFormat->bytesPerPixel;
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            for (int y = 0; y < scene.source.height; ++y) {
                std::memcpy(scene.screen.pixels +
                                static_cast<std::ptrdiff_t>(scene.screen.base->pitch) * (p.y + y) +
                                bytes * p.x,
                            scene.source.pixels + static_cast<std::ptrdiff_t>(scene.source.base->pitch) * y,
                            rowBytes);
            }
        }
        benchmark::ClobberMemory();
    }
    ReportRate(state, scene.PixelsPerPass());
}

// Registers engine, SDL and memcpy runs for every format and scenario, named format/scenario/case/who.
int RegisterAll() {
    constexpr double kMinTime = 0.2;
    for (const int format : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        const std::string f = format == MEMIMG_XRGB8888 ? "xrgb8888" : "rgb565";
        for (const Scenario scenario : {Scenario::Frame, Scenario::Sprites}) {
            const std::string s = scenario == Scenario::Frame ? "640x480" : "300x32x32";
            benchmark::RegisterBenchmark((f + "/" + s + "/memcpy").c_str(), BM_Memcpy, format, scenario)
                ->MinTime(kMinTime);
            for (const BlitCase& c : kCases) {
                const std::string name = f + "/" + s + "/" + c.name;
                benchmark::RegisterBenchmark((name + "/engine").c_str(), BM_Engine, format, c, scenario)
                    ->MinTime(kMinTime);
                benchmark::RegisterBenchmark((name + "/sdl").c_str(), BM_Sdl, format, c, scenario)
                    ->MinTime(kMinTime);
            }
        }
    }
    return 0;
}

const int g_registered = RegisterAll();

}  // namespace
