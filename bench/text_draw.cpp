// A 40-character line of kana, kanji and ASCII drawn 500 times a frame with the default font (16 pixels),
// in software and on the OpenGL device, against SDL_ttf rendering the same line from the same font file at
// the same size and blitting it (onto a surface in software; through a texture of SDL's renderer on the
// device). The engine's glyph cache must make a frame at least 1.5 times as fast as the reference's.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/screen/screen_state.h"
#include "platform/gdi/face_lookup.h"
#include "platform/gdi/gdi_font.h"
#include "vorna.h"

namespace {

constexpr int kDrawsPerFrame = 500;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kFontSize = 16;
constexpr int kLineStep = 24;
// The same line in the engine's character code (this source is compiled to Shift-JIS) and in UTF-8.
constexpr const char* kLine = "スコア12345 評価ABC クリアタイム 00:12.34 ハイスコア更新!";
constexpr const char8_t* kLineUtf8 = u8"スコア12345 評価ABC クリアタイム 00:12.34 ハイスコア更新!";

const char* LineUtf8() {
    return reinterpret_cast<const char*>(kLineUtf8);
}

int LineY(int draw) {
    return draw * kLineStep % (kScreenHeight - kLineStep);
}

void PrepareEnvironment() {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static bool entered = false;
    if (entered) return;
    char folder[] = "/tmp/text_draw_XXXXXX";
    entered = mkdtemp(folder) != nullptr && chdir(folder) == 0;
}

// The file the engine's default face stands for.
std::string DefaultFaceFile() {
    plat::FaceMatch match;
    return plat::FindInstalledFace("ＭＳ ゴシック", plat::SHIFTJIS_CHARSET, 600, false, &match) ? match.file
                                                                                                : "";
}

void EngineText(benchmark::State& state, int hardware) {
    PrepareEnvironment();
    ChangeWindowMode(1);
    ChangeScreenMode(kScreenWidth, kScreenHeight, 32, 0);
    SetUseHardwareDrawing(hardware);
    SetVSyncWait(0);
    if (InitializeEngine() != 0 || vorna::g_screenState.hardware != hardware) {
        state.SkipWithError("the engine did not start with the asked drawing");
        TerminateEngine();
        return;
    }
    SelectDrawScreen(DRAWSCREEN_BACK);
    SetDefaultFontSize(kFontSize);
    const unsigned int white = MakeScreenColor(255, 255, 255);
    for (auto _ : state) {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw) DrawTextAt(0, LineY(draw), kLine, white, 0);
        FlipScreen();
    }
    TerminateEngine();
}

struct TtfFont {
    TTF_Font* font = nullptr;
    bool Open() {
        if (TTF_Init() != 0) return false;
        font = TTF_OpenFont(DefaultFaceFile().c_str(), kFontSize);
        return font != nullptr;
    }
    ~TtfFont() {
        if (font != nullptr) TTF_CloseFont(font);
        TTF_Quit();
    }
};

void TtfTextSoftware(benchmark::State& state) {
    PrepareEnvironment();
    TtfFont ttf;
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!ttf.Open() || screen == nullptr) {
        state.SkipWithError("SDL_ttf or the surface did not come up");
        return;
    }
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw) {
            SDL_Surface* text = TTF_RenderUTF8_Solid(ttf.font, LineUtf8(), white);
            SDL_Rect place{0, LineY(draw), 0, 0};
            SDL_BlitSurface(text, nullptr, screen, &place);
            SDL_FreeSurface(text);
        }
        benchmark::DoNotOptimize(screen->pixels);
    }
    SDL_FreeSurface(screen);
}

void TtfTextDevice(benchmark::State& state) {
    PrepareEnvironment();
    TtfFont ttf;
    SDL_Window* window = SDL_CreateWindow("text_draw", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ttf.Open() || renderer == nullptr) {
        state.SkipWithError("SDL_ttf or an accelerated renderer did not come up");
        if (window != nullptr) SDL_DestroyWindow(window);
        return;
    }
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        SDL_RenderClear(renderer);
        for (int draw = 0; draw < kDrawsPerFrame; ++draw) {
            SDL_Surface* text = TTF_RenderUTF8_Solid(ttf.font, LineUtf8(), white);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
            const SDL_Rect place{0, LineY(draw), text->w, text->h};
            SDL_RenderCopy(renderer, texture, nullptr, &place);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(text);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

BENCHMARK_CAPTURE(EngineText, software, 0)->Unit(benchmark::kMillisecond);
BENCHMARK(TtfTextSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineText, device, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(TtfTextDevice)->Unit(benchmark::kMillisecond);

}  // namespace
