// The software form of every blend type against worked examples computed from the formulas by hand.
#include <gtest/gtest.h>

#include "graphics/filter/soft_forms.h"
#include "graphics_filter/filter_test_images.h"

namespace vorna {
namespace {

using test::Rgba;
using test::TestImage;

// Runs each software blend type on one-pixel images: BlendOnePixel turns the 0..255 ratio into a
// fraction of 1 and returns the single destination pixel. The tests cover every per-channel type
// at full ratio, the ends of burn and dodge, ratio 0 leaving the base, the layer's alpha scaling
// the effect, the types that also write alpha, and SoftChannelMix picking each output channel by
// selector.
Rgba BlendOnePixel(int type, int ratio, const Rgba& base, const Rgba& layer) {
    TestImage source(1, 1, base);
    TestImage blend(1, 1, layer);
    TestImage dest(1, 1);
    SoftBlendByType(type, static_cast<float>(ratio) / 255.0f, *source, *blend, dest.get());
    return dest.Get(0, 0);
}

// The expected channel for two fixed pairs of base s and layer b, with base alpha 77 kept.
struct ColorCase {
    int type;
    int fromHundred;     // s = 100 under b = 200
    int fromTwoHundred;  // s = 200 under b = 60
};

// At ratio 255 over an opaque layer each channel is s + ((X - s) x 65280 >> 16).
TEST(SoftBlendForms, PerChannelTypesAtFullRatio) {
    // Normal, first pair: 100 + (100 x 65280 >> 16) = 100 + 99 = 199; second pair: 200 + (-140 x
    // 65280 >> 16) = 200 - 140 = 60.
    const ColorCase cases[] = {
        {BLEND_NORMAL, 199, 60},     {BLEND_MULTIPLE, 78, 46},     {BLEND_DIFFERENCE, 0, 140},
        {BLEND_ADD, 254, 254},       {BLEND_SCREEN, 221, 213},     {BLEND_OVERLAY, 155, 171},
        {BLEND_DODGE, 254, 254},     {BLEND_BURN, 58, 25},         {BLEND_DARKEN, 100, 60},
        {BLEND_LIGHTEN, 199, 200},   {BLEND_SOFT_LIGHT, 139, 175}, {BLEND_HARD_LIGHT, 187, 93},
        {BLEND_EXCLUSION, 142, 166},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.type);
        const int a = c.fromHundred;
        const int b = c.fromTwoHundred;
        EXPECT_EQ(BlendOnePixel(c.type, 255, {100, 100, 100, 77}, {200, 200, 200, 255}), (Rgba{a, a, a, 77}));
        EXPECT_EQ(BlendOnePixel(c.type, 255, {200, 200, 200, 77}, {60, 60, 60, 255}), (Rgba{b, b, b, 77}));
    }
}

TEST(SoftBlendForms, NormalOfWhiteOverBlackIs254) {
    // 255 x 65280 >> 16 is 254, so white over black stops one short of 255.
    EXPECT_EQ(BlendOnePixel(BLEND_NORMAL, 255, {0, 0, 0, 255}, {255, 255, 255, 255}),
              (Rgba{254, 254, 254, 255}));
}

TEST(SoftBlendForms, BurnAndDodgeAtTheirEnds) {
    // Burn with b = 0 and s = 0 gives X = 0; dodge with b = 255 gives 255.
    EXPECT_EQ(BlendOnePixel(BLEND_BURN, 255, {0, 0, 0, 255}, {0, 0, 0, 255}), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(BlendOnePixel(BLEND_DODGE, 255, {10, 10, 10, 255}, {255, 255, 255, 255}),
              (Rgba{254, 254, 254, 255}));
}

TEST(SoftBlendForms, RatioZeroKeepsTheBase) {
    for (int type = 0; type < kBlendTypeCount; ++type) {
        // BLEND_RGBA_MIX is left out here; its channel choice is checked through SoftChannelMix
        // below.
        if (type == BLEND_RGBA_MIX) continue;
        EXPECT_EQ(BlendOnePixel(type, 0, {100, 150, 200, 90}, {3, 250, 7, 255}), (Rgba{100, 150, 200, 90}))
            << type;
    }
}

TEST(SoftBlendForms, LayerAlphaScalesTheEffect) {
    // r x Ab = 256 x 128 goes half the way: 100 + (100 x 32768 >> 16) = 150.
    EXPECT_EQ(BlendOnePixel(BLEND_NORMAL, 255, {100, 100, 100, 255}, {200, 200, 200, 128}),
              (Rgba{150, 150, 150, 255}));
}

struct AlphaCase {
    int type, ratio;
    Rgba base, layer, to;
};

TEST(SoftBlendForms, TypesThatWriteAlpha) {
    const AlphaCase cases[] = {
        // Ratio 128 is r = 128; a = 128 x 160 >> 8 = 80.
        {BLEND_NORMAL_ALPHA_CH, 128, {100, 100, 100, 200}, {200, 200, 200, 160}, {136, 136, 136, 217}},
        {BLEND_NORMAL_ALPHA_CH, 255, {100, 100, 100, 200}, {200, 200, 200, 160}, {168, 168, 168, 235}},
        {BLEND_ADD_ALPHA_CH, 128, {100, 100, 100, 200}, {200, 200, 200, 160}, {165, 165, 165, 217}},
        {BLEND_ADD_ALPHA_CH, 255, {100, 100, 100, 200}, {200, 200, 200, 160}, {221, 221, 221, 235}},
        {BLEND_MULTIPLE_A_ONLY, 128, {100, 100, 100, 200}, {200, 200, 200, 160}, {100, 100, 100, 162}},
        {BLEND_MULTIPLE_A_ONLY, 255, {100, 100, 100, 200}, {200, 200, 200, 160}, {100, 100, 100, 125}},
        // Nothing on either side: no colour is left, the pixel is transparent black.
        {BLEND_NORMAL_ALPHA_CH, 128, {100, 100, 100, 0}, {200, 200, 200, 0}, {0, 0, 0, 0}},
        {BLEND_ADD_ALPHA_CH, 128, {100, 100, 100, 0}, {200, 200, 200, 0}, {0, 0, 0, 0}},
        {BLEND_MULTIPLE_A_ONLY, 128, {100, 100, 100, 0}, {200, 200, 200, 0}, {100, 100, 100, 0}},
    };
    for (const AlphaCase& c : cases) {
        EXPECT_EQ(BlendOnePixel(c.type, c.ratio, c.base, c.layer), c.to) << c.type << " ratio " << c.ratio;
    }
}

TEST(SoftBlendForms, ChannelMixTakesEachChannelWhereItsSelectorSays) {
    TestImage source(1, 1, {10, 20, 30, 40});
    TestImage blend(1, 1, {50, 60, 70, 80});
    struct Case {
        std::int32_t selectors[4];
        Rgba to;
    };
    // Selectors 0..3 take the source's R, G, B, A and 4..7 the blend's: {3, 7, 0, 4} gives source
    // alpha 40, blend alpha 80, source red 10, blend red 50.
    const Case cases[] = {
        {{0, 1, 2, 7}, {10, 20, 30, 80}}, {{0, 1, 2, 3}, {10, 20, 30, 40}}, {{4, 5, 6, 7}, {50, 60, 70, 80}},
        {{3, 7, 0, 4}, {40, 80, 10, 50}}, {{6, 6, 6, 1}, {70, 70, 70, 20}},
    };
    for (const Case& c : cases) {
        TestImage dest(1, 1);
        SoftChannelMix(c.selectors, *source, *blend, dest.get());
        EXPECT_EQ(dest.Get(0, 0), c.to)
            << c.selectors[0] << c.selectors[1] << c.selectors[2] << c.selectors[3];
    }
}

}  // namespace
}  // namespace vorna
