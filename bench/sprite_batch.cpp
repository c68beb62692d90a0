// Frames of 32 x 32 alpha-blended sprites from one texture: the engine's path (draw preparation and the
// vertex batch over the OpenGL device) against SDL's own renderer (SDL_RenderCopy on its OpenGL back end),
// in the same run on the same machine. Each frame clears, draws, presents and waits for the GPU to finish.
// Reported: the time of one frame, sprites per second, and how many sprites fit a 60 Hz frame at that rate.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "vorna.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSprite = 32;
constexpr double kFramesPerSecond = 60.0;

// This is a sprite's top-left corner in whole pixels.
struct Placement {
    int x;
    int y;
};

// A fixed seed gives both renderers and every run identical positions. x lies in [0, 608) and y in
// [0, 448), so each sprite lies fully on screen.
std::vector<Placement> Placements(int count) {
    std::vector<Placement> placements;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        // This is a linear congruential step. The shift by 8 drops the low bits, whose periods are
        // shortest.
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % (kScreenWidth - kSprite));
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % (kScreenHeight - kSprite));
        placements.push_back(Placement{x, y});
    }
    return placements;
}

// A round sprite: opaque inside, transparent outside, a soft edge between.
std::uint32_t SpriteTexel(int x, int y) {
    // dx and dy are doubled offsets from the centre (15.5, 15.5), so distance is four times the
    // squared radius. Texel (16,16) gives 2 and alpha 255; (0,0) gives 1922 and alpha 0; a
    // distance from 600 up to 899 gives the 128 edge.
    const int dx = 2 * x - kSprite + 1;
    const int dy = 2 * y - kSprite + 1;
    const int distance = dx * dx + dy * dy;
    const std::uint32_t alpha = distance < 600 ? 255 : distance < 900 ? 128 : 0;
    // Alpha sits in the top byte over one fixed RGB colour.
    return alpha << 24 | 0x00C08040u;
}

// Items per second come out as sprites per second. The invariant-rate counter is multiplied by
// iterations and divided by time, giving sprites per second ÷ 60. For example, 2000 sprites at 2
// ms a frame is 1,000,000 sprites/s, or about 16667 per 60 Hz frame.
void Report(benchmark::State& state, int sprites) {
    state.SetItemsProcessed(state.iterations() * sprites);
    state.counters["sprites_per_60hz_frame"] = benchmark::Counter(
        static_cast<double>(sprites) / kFramesPerSecond, benchmark::Counter::kIsIterationInvariantRate);
}

plat::LRESULT BenchWindowProc(plat::WindowHandle window, std::uint32_t message, plat::WPARAM w,
                              plat::LPARAM l) {
    return plat::DefWindowProc(window, message, w, l);
}

// The engine's device on a hidden window, set up as the graphics start-up does.
class EngineScreen {
  public:
    EngineScreen() {
        plat::RegisterWindowClass("SpriteBench", BenchWindowProc);
        window_ = plat::CreateWindow(plat::WindowCreateParams{"SpriteBench", "bench", plat::WS_POPUP, 0, 0, 0,
                                                              kScreenWidth, kScreenHeight});
        vorna::g_windowState.mainWindow = window_;
        vorna::g_windowState.windowMode = 1;
        vorna::g_screenState.deviceWidth = kScreenWidth;
        vorna::g_screenState.deviceHeight = kScreenHeight;
        vorna::g_screenState.colorBits = 32;
        vorna::DRAWSTATE& draw = vorna::g_drawState;
        draw.noVSyncWait = 1;
        draw.blendGraph = -1;
        draw.userAlphaFunc = -1;
        draw.brightRed = draw.brightGreen = draw.brightBlue = 255;
        draw.depth2D = 0.2f;
        draw.fillMode = plat::D3DFILL_SOLID;
        draw.blendMode = BLENDING_ALPHA;
        draw.blendParam = 255;
        // The steps run in order and stop at the first failure, which leaves ready_ false. The
        // destructor still runs its release calls.
        ready_ = vorna::LoadD3D9Library() == 0 && vorna::CreateDirect3DObject() == 0 &&
                 vorna::SetUpDirect3DDevice() == 0 && vorna::CreateDepthBuffer() == 0 &&
                 vorna::InitDefaultDeviceState() == 0 && MakeTexture();
        vorna::g_vertexBatch.packedColor = 0xFFFFFFFFu;
    }

    ~EngineScreen() {
        if (texture_ != nullptr) vorna::ReleaseComObject(texture_);
        vorna::ReleaseDeviceSurfaces();
        vorna::ReleaseDirect3DDevice();
        vorna::ReleaseDirect3DObject();
        vorna::FreeD3D9Library();
        plat::DestroyWindow(window_);
        plat::UnregisterWindowClass("SpriteBench");
    }

    bool Ready() const { return ready_; }

    // Any batch and scene left open by set-up or the previous frame are closed before the clear,
    // which runs outside a scene. A new scene is then opened for the sprites.
    void DrawFrame(const std::vector<Placement>& placements) {
        vorna::FlushVertexBatch(0);
        vorna::CloseDeviceScene();
        vorna::DeviceClear(0, nullptr, plat::D3DCLEAR_TARGET, 0x203040, 1.0f, 0);
        vorna::OpenDeviceScene();
        for (const Placement& at : placements) {
            // Draw preparation runs once per sprite, as each engine draw does, so its cost is part
            // of the measured path.
            vorna::PrepareDeviceDraw(&format_, texture_, vorna::DRAWFLAG_TRANSPARENT | vorna::DRAWFLAG_EXACT);
            // The half-pixel shift puts texel centres on pixel centres, following the Direct3D 9
            // convention the device mirrors.
            const float x = static_cast<float>(at.x) - 0.5f;
            const float y = static_cast<float>(at.y) - 0.5f;
            // Corners are in the order top-left, top-right, bottom-left, bottom-right. Each is
            // given x, y, u and v, with u and v covering the whole texture from 0 to 1.
            const vorna::BATCHQUAD quad{{x, x + kSprite, x, x + kSprite},
                                        {y, y, y + kSprite, y + kSprite},
                                        {0, 1, 0, 1},
                                        {0, 0, 1, 1},
                                        {},
                                        {}};
            vorna::AppendBatchQuad(texture_, nullptr, 0, 0, quad);
        }
        // The last partial batch is submitted before the scene closes and presents.
        vorna::FlushVertexBatch(0);
        vorna::CloseDeviceScene();
        vorna::g_deviceState.device->Present(nullptr, nullptr, nullptr, nullptr);
        // glFinish makes the frame time include the GPU's work, not only the submission of
        // commands. The SDL path does the same.
        glFinish();
    }

  private:
    bool MakeTexture() {
        if (vorna::DeviceCreateTexture(kSprite, kSprite, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED,
                                       &texture_, nullptr) != plat::D3D_OK) {
            return false;
        }
        plat::D3DLOCKED_RECT locked{};
        if (vorna::TextureLockRect(texture_, 0, &locked, nullptr, 0) != plat::D3D_OK) return false;
        for (int y = 0; y < kSprite; ++y) {
            // Rows are stepped by the locked pitch, which may exceed 32 × 4 bytes.
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < kSprite; ++x) row[x] = SpriteTexel(x, y);
        }
        vorna::TextureUnlockRect(texture_, 0);
        // format_ describes the texture to PrepareDeviceDraw as 32-bit, with alpha, in hardware.
        format_.hardware = 1;
        format_.alphaChannel = 1;
        format_.colorBits = 32;
        return true;
    }

    plat::WindowHandle window_ = nullptr;
    plat::Direct3DTexture9* texture_ = nullptr;
    vorna::TEXFORMATREQUEST format_{};
    bool ready_ = false;
};

// SDL's renderer on its OpenGL back end, drawing the same sprites.
class SdlScreen {
  public:
    SdlScreen() {
        // The hints must be set before the renderer is created. With vsync off, a present does not
        // wait for the display.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ =
            SDL_CreateWindow("sdl", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (renderer_ == nullptr) return;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite,
                                     kSprite);
        std::vector<std::uint32_t> pixels(kSprite * kSprite);
        for (int y = 0; y < kSprite; ++y) {
            for (int x = 0; x < kSprite; ++x)
                pixels[static_cast<std::size_t>(y * kSprite + x)] = SpriteTexel(x, y);
        }
        // The pixels are tightly packed, so the pitch is 32 × 4 bytes.
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), kSprite * 4);
        // Blend mode lets the soft edge blend as the engine's transparent draw does.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }

    ~SdlScreen() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A texture is made only after a renderer exists, so a non-null texture implies the whole
    // set-up succeeded.
    bool Ready() const { return texture_ != nullptr; }
    // This reports the renderer actually chosen. The hint is only a preference, so the caller
    // checks this name against "opengl".
    const char* Driver() const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        return info.name;
    }

    void DrawFrame(const std::vector<Placement>& placements) {
        SDL_SetRenderDrawColor(renderer_, 0x20, 0x30, 0x40, 255);
        SDL_RenderClear(renderer_);
        for (const Placement& at : placements) {
            const SDL_Rect destination{at.x, at.y, kSprite, kSprite};
            SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
        }
        SDL_RenderPresent(renderer_);
        glFinish();
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

void UseHeadlessVideo() {
    // The last argument 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void BM_EngineSpriteFrame(benchmark::State& state) {
    UseHeadlessVideo();
    // Argument 0 times an empty frame of clear, present and wait. 2000 adds the sprite cost on top
    // of that.
    const int sprites = static_cast<int>(state.range(0));
    const std::vector<Placement> placements = Placements(sprites);
    EngineScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the engine's OpenGL device could not be made");
        return;
    }
    for (auto _ : state) screen.DrawFrame(placements);
    Report(state, sprites);
}

void BM_SdlRendererSpriteFrame(benchmark::State& state) {
    UseHeadlessVideo();
    const int sprites = static_cast<int>(state.range(0));
    const std::vector<Placement> placements = Placements(sprites);
    SdlScreen screen;
    if (!screen.Ready() || std::strcmp(screen.Driver(), "opengl") != 0) {
        state.SkipWithError("SDL's OpenGL renderer could not be made");
        return;
    }
    for (auto _ : state) screen.DrawFrame(placements);
    Report(state, sprites);
}

// Real time is used because glFinish waits on the GPU, and that time might not count as the
// thread's CPU time.
BENCHMARK(BM_EngineSpriteFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlRendererSpriteFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
