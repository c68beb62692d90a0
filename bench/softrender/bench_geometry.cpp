// Throughput (Mpix/s of destination pixels) of the stretched blit at 2x (256 x 256 into 512 x 512) and
// 0.5x (into 128 x 128) and of a 256 x 256 four-corner draw rotated by 30 degrees, per format, blend mode
// and leaf features, next to SDL's scaled surface blit (and, for the rotation, SDL's software renderer)
// with the nearest SDL settings and a memcpy of as many destination bytes, all in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_stretch.h"

namespace {

using namespace softbench;

// The target is larger than any draw needs: the 2x square spans 64 to 576 from kOrigin, and the
// 256-pixel square turned by 30 degrees about the centre (512, 384) needs a box of about 256 ×
// (cos 30° + sin 30°) ≈ 350 pixels a side, so no case is clipped.
constexpr int kTargetWidth = 1024;
constexpr int kTargetHeight = 768;
constexpr int kSourceSize = 256;
// Top-left corner shared by the stretched draws, SDL's scaled blit and the memcpy rows, so all
// three write the same destination area.
constexpr int kOrigin = 64;
constexpr double kRotationDegrees = 30.0;

enum class Shape { Double, Half, Rotated };

// Double gives 512, Half gives 128, and Rotated falls to the default 256, the unstretched side of
// the turned square.
int DestinationSize(Shape shape) {
    switch (shape) {
        case Shape::Double:
            return 2 * kSourceSize;
        case Shape::Half:
            return kSourceSize / 2;
        default:
            return kSourceSize;
    }
}

// Destination pixels per draw: the stretched square, or the rotated square's area.
double PixelsPerDraw(Shape shape) {
    // For example, Double gives 512 × 512 = 262144 pixels per draw, Half 16384 and Rotated 65536;
    // turning a square does not change its area.
    const double side = DestinationSize(shape);
    return side * side;
}

struct Corner {
    float x;
    float y;
};

// The public corners 1 to 4 (top-left, top-right, bottom-right, bottom-left) of the source square turned
// about the target's centre.
std::vector<Corner> RotatedCorners() {
    // 30 degrees is about 0.5236 radians, so c ≈ 0.866 and s = 0.5.
    const double angle = kRotationDegrees * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double half = kSourceSize / 2.0;
    // Offsets of the corners from the square's centre with y growing downwards, in the order
    // top-left, top-right, bottom-right, bottom-left.
    const double offsets[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    std::vector<Corner> corners;
    for (const auto& o : offsets) {
        // Each offset is turned by the angle and moved to the target centre; the top-left offset
        // (-128, -128) lands at x = 512 - 110.85 + 64 ≈ 465.15 and y = 384 - 64 - 110.85 ≈ 209.15.
        corners.push_back(Corner{static_cast<float>(kTargetWidth / 2.0 + o[0] * c - o[1] * s),
                                 static_cast<float>(kTargetHeight / 2.0 + o[0] * s + o[1] * c)});
    }
    return corners;
}

// Owns the three engine images a run draws with; they are made in the constructor and released in
// reverse order in the destructor, so SDL surfaces that borrow their pixels must be freed first.
struct Scene {
    MEMIMG target{};
    MEMIMG source{};
    MEMIMG graph{};

    Scene(int format, bool alpha) {
        vorna::BuildMemImgTables();
        vorna::CreateMemImg(&target, kTargetWidth, kTargetHeight, -1, 0, format, 0, 0, 0, nullptr);
        // Every run starts from the same uniform target, so the draws do the same blending work
        // against it.
        vorna::FillMemImgPixels(&target, nullptr, format == MEMIMG_RGB565 ? 0x7BEF : 0x808080);
        // The source carries the key colour of its format, which FillSource also writes into the
        // holes of sources without alpha.
        vorna::CreateMemImg(&source, kSourceSize, kSourceSize, -1,
                            format == MEMIMG_RGB565 ? kKey565 : kKey8888, format, 0, alpha, 0, nullptr);
        FillSource(source, format, alpha, 7);
        // An 8-bit channel image as large as the source, passed to the engine only in cases with
        // blendGraph set.
        vorna::CreateMemImg(&graph, kSourceSize, kSourceSize, -1, 0, vorna::MEMIMG_CHANNEL8, 0, 0, 0,
                            nullptr);
        for (int y = 0; y < kSourceSize; ++y) {
            // Rows are addressed through the pitch, and each value is x + y cut to 8 bits, so
            // (200, 100) holds 44; this makes a ramp of diagonal bands.
            for (int x = 0; x < kSourceSize; ++x)
                graph.pixels[y * graph.base->pitch + x] = static_cast<std::uint8_t>(x + y);
        }
    }
    ~Scene() {
        vorna::ReleaseMemImg(&graph);
        vorna::ReleaseMemImg(&source);
        vorna::ReleaseMemImg(&target);
    }
};

// Wraps the engine target's own pixels without a copy, so SDL draws into the same memory the
// engine does; the caller frees the surface, while the pixels stay with the Scene.
SDL_Surface* TargetSurface(const Scene& scene, int format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(
        scene.target.pixels, kTargetWidth, kTargetHeight, format == MEMIMG_RGB565 ? 16 : 32,
        scene.target.base->pitch, format == MEMIMG_RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
}

void BM_Engine(benchmark::State& state, int format, BlitCase c, Shape shape) {
    Scene scene(format, c.sourceAlpha);
    // The draw state is global, so it is set once before the timed loop and holds for every
    // iteration.
    ApplyEngineCase(c, kTargetWidth, kTargetHeight);
    const MEMIMG* graph = c.blendGraph ? &scene.graph : nullptr;
    const int trans = c.transparency ? 1 : 0;
    const int size = DestinationSize(shape);
    // The corners are worked out for every shape, but only the Rotated branch uses them.
    const std::vector<Corner> q = RotatedCorners();
    for (auto _ : state) {
        if (shape == Shape::Rotated) {
            // The public corners handed over in the order 1, 2, 4, 3.
            vorna::MapMemImgQuadToTargetF(&scene.target, &scene.source, q[0].x, q[0].y, q[1].x, q[1].y,
                                          q[3].x, q[3].y, q[2].x, q[2].y, trans, graph);
        } else {
            // For a 2x draw this passes the rectangle from (64, 64) to (576, 576), and for 0.5x
            // the one from (64, 64) to (192, 192).
            vorna::StretchMemImgToTarget(&scene.target, &scene.source, kOrigin, kOrigin, kOrigin + size,
                                         kOrigin + size, trans, graph);
        }
        // Makes the compiler treat the target's memory as read, so the draws are not optimised
        // away.
        benchmark::ClobberMemory();
    }
    ReportRate(state, PixelsPerDraw(shape));
}

void BM_SdlScaled(benchmark::State& state, int format, BlitCase c, Shape shape) {
    Scene scene(format, c.sourceAlpha);
    SdlSource src(scene.source, format, c.sourceAlpha);
    SDL_Surface* target = TargetSurface(scene, format);
    ApplySdlCase(src.surface, c, format);
    const int size = DestinationSize(shape);
    for (auto _ : state) {
        // The rectangle is built anew each iteration because SDL_BlitScaled writes the clipped
        // rectangle back into it.
        SDL_Rect at{kOrigin, kOrigin, size, size};
        SDL_BlitScaled(src.surface, nullptr, target, &at);
        benchmark::ClobberMemory();
    }
    // The target surface is freed before the Scene releases the pixels it borrows; src, declared
    // after the scene, is destroyed before it too.
    SDL_FreeSurface(target);
    ReportRate(state, PixelsPerDraw(shape));
}

// The rotation through SDL's software renderer drawing into the same target.
void BM_SdlRotated(benchmark::State& state, int format, BlitCase c) {
    Scene scene(format, c.sourceAlpha);
    SdlSource src(scene.source, format, c.sourceAlpha);
    SDL_Surface* target = TargetSurface(scene, format);
    ApplySdlCase(src.surface, c, format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* texture =
        renderer != nullptr ? SDL_CreateTextureFromSurface(renderer, src.surface) : nullptr;
    // If either the renderer or the texture cannot be made, the run is skipped with SDL's message
    // and reports no rate.
    if (texture == nullptr) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(texture, c.sdlBlend);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.sdlAlphaMod));
        // The bright colour is split into its red, green and blue bytes, 0x80, 0xC0 and 0xFF.
        if (c.sdlColorMod)
            SDL_SetTextureColorMod(texture, kBrightColor >> 16 & 0xFF, kBrightColor >> 8 & 0xFF,
                                   kBrightColor & 0xFF);
        // The rectangle is centred on the target at (384, 256), 256 × 256; SDL_RenderCopyEx with a
        // null centre turns it about its own centre, the same point RotatedCorners turns about.
        const SDL_Rect at{kTargetWidth / 2 - kSourceSize / 2, kTargetHeight / 2 - kSourceSize / 2,
                          kSourceSize, kSourceSize};
        for (auto _ : state) {
            SDL_RenderCopyEx(renderer, texture, nullptr, &at, kRotationDegrees, nullptr, SDL_FLIP_NONE);
            benchmark::ClobberMemory();
        }
        ReportRate(state, PixelsPerDraw(Shape::Rotated));
        SDL_DestroyTexture(texture);
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// Row copies of as many destination bytes as one draw writes.
void BM_Memcpy(benchmark::State& state, int format, Shape shape) {
    Scene scene(format, false);
    const int size = DestinationSize(shape);
    const int bytes = scene.target.base->pixelFormat->bytesPerPixel;
    // The buffer holds one draw's destination bytes, for example 512 × 512 × 4 = 1 MiB for a 2x
    // XRGB8888 draw.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(size) * size * bytes, 0x5A);
    const std::size_t rowBytes = static_cast<std::size_t>(size) * bytes;
    for (auto _ : state) {
        for (int y = 0; y < size; ++y) {
            // Each row goes to target row kOrigin + y, starting kOrigin pixels in, matching the
            // area the stretched draws cover.
            std::memcpy(scene.target.pixels +
                            static_cast<std::ptrdiff_t>(scene.target.base->pitch) * (kOrigin + y) +
                            bytes * kOrigin,
                        rows.data() + rowBytes * y, rowBytes);
        }
        benchmark::ClobberMemory();
    }
    ReportRate(state, PixelsPerDraw(shape));
}

// Registers engine, SDL and memcpy runs for every format and shape, named geometry/format/shape/case/who.
int RegisterAll() {
    // Each registered run is timed for at least 0.2 seconds.
    constexpr double kMinTime = 0.2;
    const struct {
        Shape shape;
        const char* name;
    } shapes[] = {{Shape::Double, "2x"}, {Shape::Half, "0.5x"}, {Shape::Rotated, "rot30"}};
    for (const int format : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        const std::string f = format == MEMIMG_XRGB8888 ? "xrgb8888" : "rgb565";
        for (const auto& s : shapes) {
            const std::string prefix = "geometry/" + f + "/" + s.name + "/";
            // There is one memcpy run per format and shape, since it does not depend on the blit
            // case.
            benchmark::RegisterBenchmark((prefix + "memcpy").c_str(), BM_Memcpy, format, s.shape)
                ->MinTime(kMinTime);
            for (const BlitCase& c : kCases) {
                const std::string name = prefix + c.name;
                benchmark::RegisterBenchmark((name + "/engine").c_str(), BM_Engine, format, c, s.shape)
                    ->MinTime(kMinTime);
                // SDL_BlitScaled cannot rotate, so the rotated shape is compared with SDL's
                // software renderer instead; names look like geometry/rgb565/rot30/alpha128/sdl.
                if (s.shape == Shape::Rotated) {
                    benchmark::RegisterBenchmark((name + "/sdl").c_str(), BM_SdlRotated, format, c)
                        ->MinTime(kMinTime);
                } else {
                    benchmark::RegisterBenchmark((name + "/sdl").c_str(), BM_SdlScaled, format, c, s.shape)
                        ->MinTime(kMinTime);
                }
            }
        }
    }
    return 0;
}

// Registration runs during static initialisation, before the benchmark main lists and runs the
// benchmarks.
const int g_registered = RegisterAll();

}  // namespace
