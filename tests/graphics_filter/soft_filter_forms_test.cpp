// The software form of every filter type against worked examples computed from the formulas by hand:
// each case names the pixel it starts from and the pixel it must become.
#include <gtest/gtest.h>

#include "graphics/filter/gauss_weights.h"
#include "graphics/filter/soft_forms.h"
#include "graphics_filter/filter_test_images.h"

namespace vorna {
namespace {

using test::Rgba;
using test::TestImage;

Rgba FilterOnePixel(void (*form)(const FILTERPARAMS&, const PIXELIMAGE&, PIXELIMAGE*),
                    const FILTERPARAMS& params, const Rgba& from) {
    TestImage source(1, 1, from);
    TestImage dest(1, 1);
    form(params, *source, dest.get());
    return dest.Get(0, 0);
}

FILTERPARAMS Mono(int cb, int cr) {
    FILTERPARAMS p{};
    p.cb = cb;
    p.cr = cr;
    return p;
}

struct MonoCase {
    int cb, cr;
    Rgba from, to;
};

TEST(SoftFilterForms, MonochromeTintsTheLuma) {
    // Y4096 of (200, 100, 50) is 508500: grey 124.
    const MonoCase cases[] = {
        {0, 0, {200, 100, 50, 77}, {124, 124, 124, 77}},
        {0, 0, {255, 255, 255, 255}, {254, 254, 254, 255}},
        // Cb 255 is cb 0.5: blue + 1.772 x 0.5 x 255 clips at 255, green loses 0.34414 x 0.5 x 255.
        {255, 0, {200, 100, 50, 255}, {124, 80, 255, 255}},
        // Cr -255: red falls below 0, green gains 0.71414 x 0.5 x 255.
        {0, -255, {200, 100, 50, 255}, {0, 215, 124, 255}},
    };
    for (const MonoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cb << "," << c.cr);
        EXPECT_EQ(FilterOnePixel(SoftMonochrome, Mono(c.cb, c.cr), c.from), c.to);
    }
    // Beyond 255 the colour difference stays at its limit.
    EXPECT_EQ(FilterOnePixel(SoftMonochrome, Mono(400, 0), {200, 100, 50, 255}),
              FilterOnePixel(SoftMonochrome, Mono(255, 0), {200, 100, 50, 255}));
}

TEST(SoftFilterForms, InvertAndPremultipliedAlphaKeepAlpha) {
    TestImage source(1, 1, {200, 100, 50, 128});
    TestImage dest(1, 1);
    SoftInvert(*source, dest.get());
    EXPECT_EQ(dest.Get(0, 0), (Rgba{55, 155, 205, 128}));
    SoftPremultiplyAlpha(*source, dest.get());
    EXPECT_EQ(dest.Get(0, 0), (Rgba{100, 50, 25, 128}));
    source.Set(0, 0, {255, 255, 255, 255});
    SoftPremultiplyAlpha(*source, dest.get());
    EXPECT_EQ(dest.Get(0, 0), (Rgba{254, 254, 254, 255}));
}

TEST(SoftFilterForms, DownScaleFactorOfEachScale) {
    const int cases[][2] = {{-3, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {100, 8}};
    for (const auto& c : cases) EXPECT_EQ(DownScaleFactor(c[0]), c[1]) << c[0];
}

TEST(SoftFilterForms, DownScaleAveragesEachBlockWithAlpha) {
    for (int factor : {2, 4, 8}) {
        SCOPED_TRACE(factor);
        TestImage source(2 * factor, factor);
        for (int y = 0; y < factor; ++y) {
            for (int x = 0; x < 2 * factor; ++x) {
                // Left block: red 0..(factor-1) by column; right block: a checkerboard of 0 and 255.
                const int v = x < factor ? x : ((x + y) % 2) * 255;
                source.Set(x, y, {v, 10, 20, x < factor ? 255 : 3});
            }
        }
        TestImage dest(2, 1);
        FILTERPARAMS params{};
        params.downScale = factor;
        SoftDownScale(params, *source, dest.get());
        EXPECT_EQ(dest.Get(0, 0), (Rgba{(factor - 1) / 2, 10, 20, 255}));
        EXPECT_EQ(dest.Get(1, 0), (Rgba{127, 10, 20, 3}));
    }
}

TEST(SoftFilterForms, BrightClipAtTheThreshold) {
    // (0, 1, 30) has Y4096 16384: exactly threshold 4.
    const Rgba atFour{0, 1, 30, 200};
    const Rgba darker{0, 1, 29, 200};
    const Rgba destColor{9, 9, 9, 9};
    struct Case {
        int comparison, fill;
        Rgba from, to;
    };
    const Case cases[] = {
        {BRIGHT_CLIP_LESS, 0, atFour, atFour},
        {BRIGHT_CLIP_LESS, 0, darker, destColor},
        {BRIGHT_CLIP_LESS, 1, darker, {1, 2, 3, 4}},
        {BRIGHT_CLIP_GREATER, 0, atFour, atFour},
        {BRIGHT_CLIP_GREATER, 1, atFour, atFour},
        {BRIGHT_CLIP_GREATER, 0, {0, 1, 31, 0}, destColor},
        {BRIGHT_CLIP_GREATER, 1, {0, 1, 31, 0}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TestImage source(1, 1, c.from);
        TestImage dest(1, 1, destColor);
        FILTERPARAMS params{};
        params.clipComparison = c.comparison;
        params.clipThreshold = 4;
        params.clipFill = c.fill;
        params.clipColor = FILTERCOLOR{1, 2, 3, 4};
        SoftBrightClip(params, *source, dest.get());
        EXPECT_EQ(dest.Get(0, 0), c.to) << c.comparison << " fill " << c.fill << " from blue " << c.from[2];
    }
}

TEST(SoftFilterForms, HueSaturationBrightness) {
    struct Case {
        int mode, hue, saturation, bright;
        Rgba from, to;
    };
    const Case cases[] = {
        // Half a turn: pure red becomes cyan at lightness 127.
        {0, 180, 0, 0, {255, 0, 0, 9}, {0, 253, 253, 9}},
        // Nothing asked: grey stays grey.
        {0, 0, 0, 0, {90, 90, 90, 255}, {90, 90, 90, 255}},
        // Saturation -255 leaves no colour: mid grey 128 x 127 >> 7.
        {0, 0, -255, 0, {255, 0, 0, 255}, {127, 127, 127, 255}},
        // Full brightness makes every colour white, which the lightness step returns as 254.
        {0, 0, 0, 255, {10, 200, 30, 255}, {254, 254, 254, 255}},
        // Hue lock at 120 degrees paints green with the pixel's saturation and lightness.
        {1, 120, 0, 0, {255, 0, 0, 255}, {0, 253, 0, 255}},
        // Hue lock at 360 wraps to red.
        {1, 360, 0, 0, {0, 0, 255, 255}, {253, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        FILTERPARAMS params{};
        params.hsbMode = c.mode;
        params.hsbHue = c.hue;
        params.hsbSaturation = c.saturation;
        params.hsbBright = c.bright;
        EXPECT_EQ(FilterOnePixel(SoftHueSaturation, params, c.from), c.to)
            << c.mode << " " << c.hue << " " << c.saturation << " " << c.bright;
    }
}

TEST(SoftFilterForms, Levels) {
    struct Case {
        int min, max, gamma, outMin, outMax;
        int from, to;
    };
    const Case cases[] = {
        {0, 255, 100, 0, 255, 255, 254},
        {0, 255, 100, 0, 255, 0, 0},
        {0, 255, 100, 0, 255, 128, 127},
        // Input range 100..200: 150 is index 128.
        {100, 200, 100, 0, 255, 150, 127},
        {100, 200, 100, 0, 255, 99, 0},
        {100, 200, 100, 0, 255, 201, 254},
        // Output range 50..150.
        {0, 255, 100, 50, 150, 255, 149},
        {0, 255, 100, 50, 150, 0, 50},
        // Gamma 2: index 64 reads trunc((64 / 255) ^ 0.5 x 255) = 127, and 255 x 127 >> 8 is 126.
        {0, 255, 200, 0, 255, 64, 126},
        // An empty input range is a step at its value.
        {100, 100, 100, 0, 255, 99, 0},
        {100, 100, 100, 0, 255, 100, 254},
        // A minimum above the maximum is lowered to it.
        {200, 100, 100, 0, 255, 99, 0},
        {200, 100, 100, 0, 255, 100, 254},
    };
    for (const Case& c : cases) {
        FILTERPARAMS params{};
        params.levelMin = c.min;
        params.levelMax = c.max;
        params.levelGamma = c.gamma;
        params.levelOutMin = c.outMin;
        params.levelOutMax = c.outMax;
        const int to = c.to;
        EXPECT_EQ(FilterOnePixel(SoftLevels, params, {c.from, c.from, c.from, 33}), (Rgba{to, to, to, 33}))
            << c.min << ".." << c.max << " gamma " << c.gamma << " out " << c.outMin << ".." << c.outMax
            << " from " << c.from;
    }
}

TEST(SoftFilterForms, TwoColorsSplitAtTheThreshold) {
    FILTERPARAMS params{};
    params.twoColorThreshold = 128;
    params.twoColorFirst = FILTERCOLOR{1, 2, 3, 4};
    params.twoColorSecond = FILTERCOLOR{250, 240, 230, 220};
    // Grey 128 has Y4096 4094 x 128, below 128 x 4096.
    EXPECT_EQ(FilterOnePixel(SoftTwoColors, params, {128, 128, 128, 255}), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(FilterOnePixel(SoftTwoColors, params, {129, 129, 129, 255}), (Rgba{250, 240, 230, 220}));
}

TEST(SoftFilterForms, GradientMapReadsTheMapByLuma) {
    TestImage map(4, 2, {0, 0, 0, 0});
    for (int x = 0; x < 4; ++x) map.Set(x, 0, {x * 10, x * 20, x * 30, x * 40});
    // Grey 100 has luma level 99: entry 99 is map pixel 1; reversed, entry 99 comes from entry 156, pixel 2.
    for (int reverse : {0, 1}) {
        GRADIENTTABLE table{};
        BuildGradientTable(*map, reverse, &table);
        TestImage source(1, 1, {100, 100, 100, 255});
        TestImage dest(1, 1);
        SoftGradientMap(table, *source, dest.get());
        const int x = reverse != 0 ? 2 : 1;
        EXPECT_EQ(dest.Get(0, 0), (Rgba{x * 10, x * 20, x * 30, x * 40})) << reverse;
    }
}

TEST(SoftFilterForms, GaussKernelOfEachWidth) {
    const int cases[][2] = {{0, 8}, {8, 8}, {9, 16}, {12, 16}, {16, 16}, {17, 32}, {32, 32}, {64, 32}};
    for (const auto& c : cases) EXPECT_EQ(GaussKernelSize(c[0]), c[1]) << c[0];
}

TEST(SoftFilterForms, GaussWithoutStrengthCopies) {
    TestImage source(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) source.Set(x, y, {x * 50, y * 80, 7, 200 - x});
    }
    TestImage dest(5, 3);
    FILTERPARAMS params{};
    params.gaussWidth = 8;
    params.gaussStrength = 0;
    ASSERT_EQ(SoftGaussianBlur(params, *source, dest.get()), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dest.Get(x, y), source.Get(x, y)) << x << "," << y;
    }
}

// A width of 12 takes the 16-pixel kernel: its last tap reaches 14 pixels out, and no further.
TEST(SoftFilterForms, GaussReachOfTheKernel) {
    constexpr int kWidth = 41;
    constexpr int kCentre = 20;
    TestImage source(kWidth, 1, {0, 0, 0, 0});
    source.Set(kCentre, 0, {255, 255, 255, 255});
    TestImage dest(kWidth, 1);
    FILTERPARAMS params{};
    params.gaussWidth = 12;
    params.gaussStrength = 10000;
    ASSERT_EQ(SoftGaussianBlur(params, *source, dest.get()), 0);
    for (int d : {14, -14}) EXPECT_GT(dest.Get(kCentre + d, 0)[0], 0) << d;
    for (int d : {15, -15}) EXPECT_EQ(dest.Get(kCentre + d, 0), (Rgba{0, 0, 0, 0})) << d;
    for (int d = 1; d <= 14; ++d) EXPECT_EQ(dest.Get(kCentre + d, 0), dest.Get(kCentre - d, 0)) << d;
}

// The worked numbers: weights at strength 1 (s = 0.01) are 1 and e^-50 ..., so W_0 is 65536 and a line
// of one value v keeps v; at a row's end the end pixel stands in for those beyond.
TEST(SoftFilterForms, GaussEdgesRepeatTheEndPixel) {
    TestImage source(3, 3, {200, 100, 50, 255});
    TestImage dest(3, 3);
    FILTERPARAMS params{};
    params.gaussWidth = 8;
    params.gaussStrength = 1;
    ASSERT_EQ(SoftGaussianBlur(params, *source, dest.get()), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.Get(x, y), (Rgba{200, 100, 50, 255})) << x << "," << y;
    }
}

}  // namespace
}  // namespace vorna
