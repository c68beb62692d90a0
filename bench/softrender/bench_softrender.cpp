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

#include "bench_support.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/memimg/memimg.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/soft_blit.h"

namespace {

using namespace softbench;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSpriteSize = 32;
constexpr int kSpriteCount = 300;
enum class Scenario { Frame, Sprites };

struct Scene {
    MEMIMG screen{};
    MEMIMG source{};
    MEMIMG graph{};
    std::vector<SDL_Point> positions;

    Scene(int format, bool alpha, Scenario scenario) {
        vorna::BuildMemImgTables();
        vorna::CreateMemImg(&screen, kScreenWidth, kScreenHeight, -1, 0, format, 0, 0, 0, nullptr);
        vorna::FillMemImgPixels(&screen, nullptr, format == MEMIMG_RGB565 ? 0x7BEF : 0x808080);
        // Frame uses a source as large as the screen (640 × 480), and Sprites uses 32 × 32
        // sources.
        const int size = scenario == Scenario::Frame ? 0 : kSpriteSize;
        const int w = size ? size : kScreenWidth;
        const int h = size ? size : kScreenHeight;
        vorna::CreateMemImg(&source, w, h, -1, format == MEMIMG_RGB565 ? kKey565 : kKey8888, format, 0, alpha,
                            0, nullptr);
        FillSource(source, format, alpha, 7);
        // The blend graph matches the source size, so the engine can read one graph value per
        // source pixel.
        vorna::CreateMemImg(&graph, w, h, -1, 0, vorna::MEMIMG_CHANNEL8, 0, 0, 0, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                graph.pixels[y * graph.base->pitch + x] = static_cast<std::uint8_t>(x + y);
        }
        // A single blit at the origin covers the whole screen exactly.
        if (scenario == Scenario::Frame) {
            positions.push_back(SDL_Point{0, 0});
        } else {
            // A fixed seed gives every engine, SDL and memcpy run the same 300 positions; x is
            // below 608 and y below 448, so the largest x, 607, still ends at pixel 639 and every
            // sprite stays inside the screen.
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
    // Both scenarios come to the same count: 640 × 480 × 1 = 307200 and 32 × 32 × 300 = 307200.
    double PixelsPerPass() const {
        return static_cast<double>(source.width) * source.height * positions.size();
    }
};

void BM_Engine(benchmark::State& state, int format, BlitCase c, Scenario scenario) {
    Scene scene(format, c.sourceAlpha, scenario);
    ApplyEngineCase(c, kScreenWidth, kScreenHeight);
    const MEMIMG* graph = c.blendGraph ? &scene.graph : nullptr;
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            // Each position gets one blit with the case's transparency flag and optional graph,
            // under the draw state set before the loop.
            vorna::BlendBlitMemImg(&scene.screen, &scene.source, p.x, p.y, c.transparency ? 1 : 0, graph);
        }
        benchmark::ClobberMemory();
    }
    ReportRate(state, scene.PixelsPerPass());
}

void BM_Sdl(benchmark::State& state, int format, BlitCase c, Scenario scenario) {
    Scene scene(format, c.sourceAlpha, scenario);
    SdlSource src(scene.source, format, c.sourceAlpha);
    // SDL's view of the engine screen, with no copy, so both blitters write the same pixels.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(
        scene.screen.pixels, kScreenWidth, kScreenHeight, format == MEMIMG_RGB565 ? 16 : 32,
        scene.screen.base->pitch, format == MEMIMG_RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    ApplySdlCase(src.surface, c, format);
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            // SDL_BlitSurface takes its size from the source and ignores the width and height
            // given; the rectangle is remade each time because SDL writes the clipped rectangle
            // back.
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
    // One source row in bytes, copied unchanged to each position with no blending or keying.
    const std::size_t rowBytes =
        static_cast<std::size_t>(scene.source.width) * scene.source.base->pixelFormat->bytesPerPixel;
    const int bytes = scene.screen.base->pixelFormat->bytesPerPixel;
    for (auto _ : state) {
        for (const SDL_Point& p : scene.positions) {
            for (int y = 0; y < scene.source.height; ++y) {
                // The destination is screen row p.y + y, starting p.x pixels in, and the source is
                // source row y.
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
            // Names look like xrgb8888/300x32x32/add200/engine.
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

// Registration runs during static initialisation, before the benchmark main runs the benchmarks.
const int g_registered = RegisterAll();

}  // namespace
