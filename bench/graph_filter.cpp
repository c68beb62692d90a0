// Every filter type and blend type on a 640 x 480 graph through RunGraphFilter, on the OpenGL device with
// programmable shaders (device 1: the archive's shader passes) and in software (device 0: the filter table
// taken away, so the same call reads the graphs, runs the software form and writes the result back). One
// table, a row per kind, type and form. Each run ends by reading one destination pixel back, which waits
// for the device to finish the passes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "graphics/draw/graph_read_back.h"
#include "graphics/filter/filter_info.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/soft_pixels.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transfer/pixel_transfer.h"
#include "vorna.h"

namespace {

using namespace vorna;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kColorBits = 32;
constexpr int kMapWidth = 256;
constexpr int kRatio = 192;

// Pixels that vary in every channel, so that no branch of a formula is always taken; alpha stays above
// the passes' alpha test.
void FillNoise(PIXELIMAGE* image, std::uint32_t seed) {
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint8_t* p = PixelAt(*image, x, y);
            for (int c = 0; c < kPixelBytes; ++c) p[c] = static_cast<std::uint8_t>(seed >> (8 + 4 * c));
            p[kAlpha] |= 0x80;
        }
    }
}

int MakeNoiseGraph(int width, int height, int renderTarget, std::uint32_t seed) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.emptyGraphAlpha = 1;
    settings.renderTarget = renderTarget;
    settings.targetAlpha = 1;
    const int graph = CreateEmptyGraph(&settings, width, height, 0, 0, 0);
    PIXELIMAGE image{};
    if (graph == -1 || CreatePixelImageARGB8(width, height, &image) != 0) return -1;
    FillNoise(&image, seed);
    const int result = UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0);
    FreePixelImage(&image);
    return result == 0 ? graph : -1;
}

// The engine on the OpenGL device of a hidden window, started once for the whole table, in a directory
// of its own for its log. It ends before main returns: the engine's end still writes to its log, which the
// static objects it converts through are gone by then.
class FilterBench {
  public:
    static FilterBench& Get() {
        if (s_bench == nullptr) s_bench = new FilterBench;
        return *s_bench;
    }

    static void End() {
        if (s_bench == nullptr) return;
        delete s_bench;
        s_bench = nullptr;
    }

    bool Ready() const { return ready_; }

    int Run(int isBlend, int type) const {
        if (isBlend != 0) {
            return ::RunGraphFilter(1, source_, layer_, dest_, kRatio, type, 0, 0, kWidth, kHeight, 0, 0, 0,
                                    0, 2, 5, 0, 7);
        }
        switch (type) {
            case GRAPHFILTER_MONO:
                return Filter(type, 40, -30);
            case GRAPHFILTER_GAUSS:
                return Filter(type, 16, 400);
            case GRAPHFILTER_DOWN_SCALE:
                return Filter(type, 2);
            case GRAPHFILTER_BRIGHT_CLIP:
                return Filter(type, 2, 128, 0);
            case GRAPHFILTER_HSB:
                return Filter(type, 0, 60, 40, 20);
            case GRAPHFILTER_LEVEL:
                return Filter(type, 20, 230, 150, 0, 255);
            case GRAPHFILTER_TWO_COLOR:
                return Filter(type, 128, MakeScreenColor(0, 0, 0), 255, MakeScreenColor(255, 255, 255), 255);
            case GRAPHFILTER_GRADIENT_MAP:
                return Filter(type, map_, 0);
            default:
                return Filter(type);
        }
    }

    // Reading a pixel back waits for the device.
    void Finish() const {
        PIXELIMAGE pixel{};
        const INTRECT rect{0, 0, 1, 1};
        if (ReadGraphToPixelImage(dest_, &pixel, &rect) == 0) FreePixelImage(&pixel);
    }

  private:
    FilterBench() {
        char folder[] = "/tmp/graph_filter_bench_XXXXXX";
        if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ChangeWindowMode(1);
        ChangeScreenMode(kWidth, kHeight, kColorBits, 0);
        SetUseHardwareDrawing(1);
        if (InitializeEngine() != 0) return;
        source_ = MakeNoiseGraph(kWidth, kHeight, 0, 1);
        layer_ = MakeNoiseGraph(kWidth, kHeight, 0, 2);
        dest_ = MakeNoiseGraph(kWidth, kHeight, 1, 3);
        map_ = MakeNoiseGraph(kMapWidth, 1, 0, 4);
        ready_ = g_screenState.hardware != 0 && FilterShadersAvailable() != 0 && source_ != -1 &&
                 layer_ != -1 && dest_ != -1 && map_ != -1;
    }
    ~FilterBench() { TerminateEngine(); }

    static FilterBench* s_bench;

    template <typename... Params>
    int Filter(int type, Params... params) const {
        return ::RunGraphFilter(0, source_, -1, dest_, 0, type, 0, 0, kWidth, kHeight, 0, 0, 0, 0, params...);
    }

    bool ready_ = false;
    int source_ = -1;
    int layer_ = -1;
    int dest_ = -1;
    int map_ = -1;
};

FilterBench* FilterBench::s_bench = nullptr;

// Takes the filter table away for the software form and puts it back.
class FormChoice {
  public:
    explicit FormChoice(bool device) : table_(GetFilterShaderDevice()) {
        if (!device) SetFilterShaderDevice(nullptr);
    }
    ~FormChoice() { SetFilterShaderDevice(table_); }
    FormChoice(const FormChoice&) = delete;
    FormChoice& operator=(const FormChoice&) = delete;

  private:
    const FILTERSHADERDEVICE* table_;
};

void BM_GraphFilter(benchmark::State& state) {
    const FilterBench& bench = FilterBench::Get();
    if (!bench.Ready()) {
        state.SkipWithError("the engine did not start on the OpenGL device with programmable shaders");
        return;
    }
    const int isBlend = static_cast<int>(state.range(0));
    const int type = static_cast<int>(state.range(1));
    const FormChoice form(state.range(2) != 0);
    for (auto _ : state) {
        if (bench.Run(isBlend, type) != 0) {
            state.SkipWithError("RunGraphFilter failed");
            return;
        }
        bench.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GraphFilter)
    ->ArgsProduct({{0}, benchmark::CreateDenseRange(0, kFilterTypeCount - 1, 1), {1, 0}})
    ->ArgsProduct({{1}, benchmark::CreateDenseRange(0, kBlendTypeCount - 1, 1), {1, 0}})
    ->ArgNames({"blend", "type", "device"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    FilterBench::End();
    benchmark::Shutdown();
    return 0;
}
