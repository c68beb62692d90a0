// Every filter type and blend type on a 640 x 480 image, software form: the per-pixel work of one pass
// (the images are made once; reading and writing the graphs is not part of it). One table, a row per
// type. The device column joins here once the device runs the filters as shader passes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace {

using namespace vorna;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Pixels that vary in every channel, so that no branch of a formula is always taken.
void FillNoise(PIXELIMAGE* image, std::uint32_t seed) {
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint8_t* p = PixelAt(*image, x, y);
            for (int c = 0; c < kPixelBytes; ++c) p[c] = static_cast<std::uint8_t>(seed >> (8 + 4 * c));
        }
    }
}

struct Images {
    PIXELIMAGE source{};
    PIXELIMAGE blend{};
    PIXELIMAGE dest{};
    Images() {
        CreatePixelImageARGB8(kWidth, kHeight, &source);
        CreatePixelImageARGB8(kWidth, kHeight, &blend);
        CreatePixelImageARGB8(kWidth, kHeight, &dest);
        FillNoise(&source, 1);
        FillNoise(&blend, 2);
    }
    ~Images() {
        FreePixelImage(&source);
        FreePixelImage(&blend);
        FreePixelImage(&dest);
    }
};

FILTERPARAMS TypicalParams() {
    FILTERPARAMS p{};
    p.cb = 40;
    p.cr = -30;
    p.gaussWidth = 16;
    p.gaussStrength = 400;
    p.downScale = 2;
    p.clipComparison = BRIGHT_CLIP_LESS;
    p.clipThreshold = 128;
    p.hsbHue = 60;
    p.hsbSaturation = 40;
    p.hsbBright = 20;
    p.levelMin = 20;
    p.levelMax = 230;
    p.levelGamma = 150;
    p.levelOutMax = 255;
    p.twoColorThreshold = 128;
    p.twoColorSecond = FILTERCOLOR{255, 255, 255, 255};
    return p;
}

void RunFilter(int type, const FILTERPARAMS& params, const GRADIENTTABLE& gradient, Images* images) {
    PIXELIMAGE* dest = &images->dest;
    const PIXELIMAGE& source = images->source;
    switch (type) {
        case FILTER_MONO:
            return SoftMonochrome(params, source, dest);
        case FILTER_GAUSS:
            SoftGaussianBlur(params, source, dest);
            return;
        case FILTER_DOWN_SCALE: {
            PIXELIMAGE half = *dest;
            half.width = kWidth / params.downScale;
            half.height = kHeight / params.downScale;
            return SoftDownScale(params, source, &half);
        }
        case FILTER_BRIGHT_CLIP:
            return SoftBrightClip(params, source, dest);
        case FILTER_HSB:
            return SoftHueSaturation(params, source, dest);
        case FILTER_INVERT:
            return SoftInvert(source, dest);
        case FILTER_LEVEL:
            return SoftLevels(params, source, dest);
        case FILTER_TWO_COLOR:
            return SoftTwoColors(params, source, dest);
        case FILTER_GRADIENT_MAP:
            return SoftGradientMap(gradient, source, dest);
        default:
            return SoftPremultiplyAlpha(source, dest);
    }
}

void BM_FilterSoftware(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    Images images;
    const FILTERPARAMS params = TypicalParams();
    GRADIENTTABLE gradient{};
    BuildGradientTable(images.blend, 0, &gradient);
    for (auto _ : state) {
        RunFilter(type, params, gradient, &images);
        benchmark::DoNotOptimize(images.dest.pixels);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FilterSoftware)->DenseRange(0, kFilterTypeCount - 1)->ArgName("filter_type");

void BM_BlendSoftware(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    Images images;
    const std::int32_t selectors[4] = {2, 5, 0, 7};
    for (auto _ : state) {
        if (type == BLEND_RGBA_MIX) {
            SoftChannelMix(selectors, images.source, images.blend, &images.dest);
        } else {
            SoftBlendByType(type, 0.75f, images.source, images.blend, &images.dest);
        }
        benchmark::DoNotOptimize(images.dest.pixels);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BlendSoftware)->DenseRange(0, kBlendTypeCount - 1)->ArgName("blend_type");

}  // namespace
