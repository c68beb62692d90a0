// The shader form of every filter and blend type against the software form: each archive shader the
// pass descriptions name runs in GLSL over random 32 x 32 images (through the harness that stands in for
// the device), and every channel of its picture must lie within 2 of the software picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/filter/filter_shader_forms.h"
#include "graphics/filter/level_table.h"
#include "graphics/filter/soft_filter_pass.h"
#include "graphics/graph/graph_queries.h"
#include "graphics_filter/filter_test_images.h"
#include "graphics_filter/glsl_harness.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Width and height of every input image. The result is this size divided by the down-scale factor,
// so down-scale 8 compares a 4 x 4 result.
constexpr int kSize = 32;
// The largest difference allowed per channel between the shader picture and the software picture.
constexpr int kTolerance = 2;
// Width of the software map image. The map texture takes the graph's texture size, which can be
// wider.
constexpr int kMapWidth = 20;

struct ShaderCase {
    const char* what;
    int isBlend;
    int type;
    // The blend ratio on a 0..255 scale; Check divides it by 255, so 128 becomes about 0.502.
    int ratio;
    FILTERPARAMS params;
};

// Starts from zeroed parameters and lets a capture-free lambda, which converts to this function
// pointer, set only the fields a case needs.
FILTERPARAMS With(void (*set)(FILTERPARAMS*)) {
    FILTERPARAMS params{};
    set(&params);
    return params;
}

// Seeding with a fixed value gives the same image on every run. Alpha lies in alphaFloor..255, so
// a floor of 255 makes every pixel opaque.
void FillRandom(test::TestImage* image, unsigned seed, int alphaFloor) {
    std::srand(seed);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            image->Set(x, y,
                       {std::rand() % 256, std::rand() % 256, std::rand() % 256,
                        alphaFloor + std::rand() % (256 - alphaFloor)});
        }
    }
}

// SetUp opens the GL context and makes the source graph and the map graph; an ASSERT failing there
// stops the test before Check runs.
class GlslFormsTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        test::GraphicsSystemFixture::SetUp();
        ASSERT_TRUE(gl_.Open());
        sourceGraph_ = MakeGraph(kSize, kSize);
        mapGraph_ = MakeGraph(kMapWidth, 1);
        ASSERT_NE(sourceGraph_, -1);
        ASSERT_NE(mapGraph_, -1);
    }

    // The map: a colour ramp across its width, inside a texture of the graph's texture size.
    void MakeMap(test::TestImage* map, PIXELIMAGE* texture) {
        int width = 0;
        int height = 0;
        QueryGraphTextureSize(mapGraph_, &width, &height);
        CreatePixelImageARGB8(width, 1, texture);
        for (int x = 0; x < width; ++x) {
            const test::Rgba c{x * 12 % 256, 255 - x * 9, x * 5, 100 + x};
            // The software map holds only the first kMapWidth texels, while the texture is filled
            // across its whole width.
            if (x < kMapWidth) map->Set(x, 0, c);
            std::uint8_t* p = PixelAt(*texture, x, 0);
            p[kRed] = static_cast<std::uint8_t>(c[0]);
            p[kGreen] = static_cast<std::uint8_t>(c[1]);
            p[kBlue] = static_cast<std::uint8_t>(c[2]);
            p[kAlpha] = static_cast<std::uint8_t>(c[3]);
        }
    }

    // Writes entry i of the gamma table for the case's level range into all four channels of texel
    // i, so the shader can read it from any channel.
    void LevelTable(const FILTERPARAMS& params, PIXELIMAGE* texture) {
        CreatePixelImageARGB8(kLevelTableSize, 1, texture);
        const std::uint8_t* table = GetLevelGammaTable(MakeLevelRange(params).gamma);
        for (int i = 0; i < kLevelTableSize; ++i) {
            for (int c = 0; c < kPixelBytes; ++c) PixelAt(*texture, i, 0)[c] = table[i];
        }
    }

    // Runs one case both ways on the same random images: the software form into info.destImage,
    // then each shader pass through the harness. It compares the two pictures channel by channel.
    void Check(const ShaderCase& c) {
        SCOPED_TRACE(c.what);
        test::TestImage source(kSize, kSize);
        test::TestImage blend(kSize, kSize);
        test::TestImage dest(kSize, kSize);
        // Filters get an opaque source, while blends get random alpha in both the base and the
        // layer.
        FillRandom(&source, 7, c.isBlend != 0 ? 0 : 255);
        FillRandom(&blend, 11, 0);
        FillRandom(&dest, 13, 255);
        test::TestImage map(kMapWidth, 1);
        PIXELIMAGE mapTexture{};
        MakeMap(&map, &mapTexture);
        PIXELIMAGE levelTexture{};
        LevelTable(c.params, &levelTexture);

        FILTERINFO info{};
        info.isBlend = c.isBlend;
        info.type = c.type;
        info.passSource = sourceGraph_;
        // Both graph handles point at the one source graph; the pixels themselves come from the
        // images and textures built here.
        info.blendGraph = sourceGraph_;
        info.blendRatio = static_cast<float>(c.ratio) / 255.0f;
        info.x2 = kSize;
        info.y2 = kSize;
        FILTERPARAMS params = c.params;
        // Set on a copy so that DescribeShaderPass sees the map graph, whatever the case's
        // parameters hold.
        params.mapGraph = mapGraph_;
        // Only the down-scale filter shrinks the result. For example, downScale 4 gives resultSize
        // 8.
        const int shrink = c.isBlend == 0 && c.type == FILTER_DOWN_SCALE ? params.downScale : 1;
        const int resultSize = kSize / shrink;

        // Software.
        CreatePixelImageARGB8(kSize, kSize, &info.sourceImage);
        CreatePixelImageARGB8(kSize, kSize, &info.blendImage);
        CreatePixelImageARGB8(resultSize, resultSize, &info.destImage);
        BlitWhole(*source, &info.sourceImage);
        BlitWhole(*blend, &info.blendImage);
        BlitWhole(*dest, &info.destImage);
        GRADIENTTABLE gradient{};
        // Built from the kMapWidth-wide software map, reversed when mapReverse is set.
        BuildGradientTable(*map, params.mapReverse, &gradient);
        ASSERT_EQ(ComputeSoftFilter(&info, params, gradient), 0);

        // Shader passes.
        const int passes =
            c.isBlend == 0 && (c.type == FILTER_GAUSS || (c.type == FILTER_HSB && params.hsbMode == 0)) ? 2
                                                                                                        : 1;
        test::GlImage input = gl_.Upload(*source);
        const test::GlImage layer = gl_.Upload(*blend);
        const test::GlImage mapImage = gl_.Upload(mapTexture);
        const test::GlImage levelImage = gl_.Upload(levelTexture);
        test::GlImage output{};
        for (int pass = 0; pass < passes; ++pass) {
            info.pass = pass;
            FILTERSHADERPASS described{};
            // Describes the current pass from info.pass and the parameters. An empty file name
            // would mean a pack entry, which has no GLSL file to read here.
            ASSERT_EQ(DescribeShaderPass(info, params, &described), 0);
            ASSERT_STRNE(described.fileName, "") << "a pack entry: not a file of ours";
            const std::string body = test::GlslHarness::ReadBody(described.fileName);
            ASSERT_FALSE(body.empty()) << described.fileName << " is not in the shader folder";
            // Bright clip draws over a copy of the destination, so that both forms start from the
            // same destination pixels. The other forms draw into a fresh target of the result
            // size.
            output = c.type == FILTER_BRIGHT_CLIP && c.isBlend == 0 ? gl_.Upload(*dest)
                                                                    : gl_.MakeTarget(resultSize, resultSize);
            // The second sampler holds the layer for a blend, the colour ramp for a gradient map
            // or the gamma table for levels. Other filters get none.
            const test::GlImage* second = c.isBlend != 0                  ? &layer
                                          : c.type == FILTER_GRADIENT_MAP ? &mapImage
                                          : c.type == FILTER_LEVEL        ? &levelImage
                                                                          : nullptr;
            // When the pass swaps graphs, the layer is read through s0 and the current input
            // through s1.
            const test::GlImage& first = described.swapGraphs != 0 ? layer : input;
            if (described.swapGraphs != 0) second = &input;
            ASSERT_TRUE(gl_.Run(body, described, first, second, output)) << described.fileName;
            // GlImage holds only a texture name and a size, so the next pass reads this target
            // directly.
            input = output;
        }
        // A new image in A8R8G8B8 byte order, freed by FreeAll.
        PIXELIMAGE drawn = gl_.Read(output);
        int worst = 0;
        for (int y = 0; y < resultSize; ++y) {
            for (int x = 0; x < resultSize; ++x) {
                for (int ch = 0; ch < kPixelBytes; ++ch) {
                    const int diff = std::abs(PixelAt(drawn, x, y)[ch] - PixelAt(info.destImage, x, y)[ch]);
                    if (diff > worst) worst = diff;
                    // Reports the first channel beyond the tolerance and stops, so one bad case
                    // adds one failure, not hundreds.
                    if (diff > kTolerance) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": shader "
                                      << int{PixelAt(drawn, x, y)[ch]} << ", software "
                                      << int{PixelAt(info.destImage, x, y)[ch]};
                        // Needed because this early return skips the free at the end of Check.
                        FreeAll(&info, &drawn, &mapTexture, &levelTexture);
                        return;
                    }
                }
            }
        }
        FreeAll(&info, &drawn, &mapTexture, &levelTexture);
    }

    // Copies the destination's size from the source image, so the source must be at least as
    // large; a smaller destination receives the top-left corner.
    static void BlitWhole(const PIXELIMAGE& from, PIXELIMAGE* to) {
        for (int y = 0; y < to->height; ++y) {
            for (int x = 0; x < to->width; ++x) CopyPixel(PixelAt(*to, x, y), PixelAt(from, x, y));
        }
    }

    // Frees the six pixel images Check made. The GL textures stay with the harness until it is
    // destroyed.
    static void FreeAll(FILTERINFO* info, PIXELIMAGE* drawn, PIXELIMAGE* map, PIXELIMAGE* level) {
        for (PIXELIMAGE* image :
             {&info->sourceImage, &info->blendImage, &info->destImage, drawn, map, level}) {
            FreePixelImage(image);
        }
    }

    // One context and window per test, opened in SetUp.
    test::GlslHarness gl_;
    int sourceGraph_ = -1;
    int mapGraph_ = -1;
};

// Each case sets only the parameters its filter reads. The zero-strength gauss and the step-shaped
// levels range (minimum equal to maximum) are included as edge inputs.
TEST_F(GlslFormsTest, FiltersMatchTheSoftwareForm) {
    const ShaderCase cases[] = {
        {"mono", 0, FILTER_MONO, 0, With([](FILTERPARAMS* p) { p->cb = 60, p->cr = -90; })},
        {"gauss 8", 0, FILTER_GAUSS, 0,
         With([](FILTERPARAMS* p) { p->gaussWidth = 8, p->gaussStrength = 300; })},
        {"gauss 16", 0, FILTER_GAUSS, 0,
         With([](FILTERPARAMS* p) { p->gaussWidth = 12, p->gaussStrength = 900; })},
        {"gauss 32", 0, FILTER_GAUSS, 0,
         With([](FILTERPARAMS* p) { p->gaussWidth = 32, p->gaussStrength = 2500; })},
        {"gauss 0", 0, FILTER_GAUSS, 0,
         With([](FILTERPARAMS* p) { p->gaussWidth = 8, p->gaussStrength = 0; })},
        {"down-scale 2", 0, FILTER_DOWN_SCALE, 0, With([](FILTERPARAMS* p) { p->downScale = 2; })},
        {"down-scale 4", 0, FILTER_DOWN_SCALE, 0, With([](FILTERPARAMS* p) { p->downScale = 4; })},
        {"down-scale 8", 0, FILTER_DOWN_SCALE, 0, With([](FILTERPARAMS* p) { p->downScale = 8; })},
        {"clip less", 0, FILTER_BRIGHT_CLIP, 0,
         With([](FILTERPARAMS* p) { p->clipComparison = BRIGHT_CLIP_LESS, p->clipThreshold = 120; })},
        {"clip greater fill", 0, FILTER_BRIGHT_CLIP, 0, With([](FILTERPARAMS* p) {
             p->clipComparison = BRIGHT_CLIP_GREATER, p->clipThreshold = 90, p->clipFill = 1;
             p->clipColor = FILTERCOLOR{10, 200, 30, 128};
         })},
        {"clip less fill", 0, FILTER_BRIGHT_CLIP, 0, With([](FILTERPARAMS* p) {
             p->clipComparison = BRIGHT_CLIP_LESS, p->clipThreshold = 150, p->clipFill = 1;
             p->clipColor = FILTERCOLOR{255, 0, 77, 255};
         })},
        {"clip greater", 0, FILTER_BRIGHT_CLIP, 0,
         With([](FILTERPARAMS* p) { p->clipComparison = BRIGHT_CLIP_GREATER, p->clipThreshold = 60; })},
        {"hsb", 0, FILTER_HSB, 0,
         With([](FILTERPARAMS* p) { p->hsbHue = 75, p->hsbSaturation = 60, p->hsbBright = -40; })},
        {"hsb darker", 0, FILTER_HSB, 0,
         With([](FILTERPARAMS* p) { p->hsbHue = -120, p->hsbSaturation = -100, p->hsbBright = 90; })},
        {"hue lock", 0, FILTER_HSB, 0, With([](FILTERPARAMS* p) {
             p->hsbMode = 1, p->hsbHue = 200, p->hsbSaturation = 30, p->hsbBright = 10;
         })},
        {"invert", 0, FILTER_INVERT, 0, {}},
        {"levels", 0, FILTER_LEVEL, 0, With([](FILTERPARAMS* p) {
             p->levelMin = 30, p->levelMax = 220, p->levelGamma = 160, p->levelOutMin = 10,
             p->levelOutMax = 240;
         })},
        {"levels step", 0, FILTER_LEVEL, 0, With([](FILTERPARAMS* p) {
             p->levelMin = 100, p->levelMax = 100, p->levelGamma = 100, p->levelOutMax = 255;
         })},
        {"two colours", 0, FILTER_TWO_COLOR, 0, With([](FILTERPARAMS* p) {
             p->twoColorThreshold = 128, p->twoColorFirst = FILTERCOLOR{1, 2, 3, 4};
             p->twoColorSecond = FILTERCOLOR{250, 240, 230, 220};
         })},
        {"gradient map", 0, FILTER_GRADIENT_MAP, 0, {}},
        {"gradient map reversed", 0, FILTER_GRADIENT_MAP, 0,
         With([](FILTERPARAMS* p) { p->mapReverse = 1; })},
        {"premultiplied alpha", 0, FILTER_PREMUL_ALPHA, 0, {}},
    };
    // The cases run in turn on the same fixture, each with freshly seeded images.
    for (const ShaderCase& c : cases) Check(c);
}

// Every blend type below kBlendTypeCount except RGBA mix, each at ratios 255, 128 and 0: three
// cases per type.
TEST_F(GlslFormsTest, BlendsMatchTheSoftwareForm) {
    for (int type = 0; type < kBlendTypeCount; ++type) {
        // RGBA mix needs channel patterns, so it has its own test below.
        if (type == BLEND_RGBA_MIX) continue;
        for (int ratio : {255, 128, 0}) {
            // The string outlives Check, so the c_str pointer stored in the case stays valid while
            // it runs.
            const std::string what = "blend " + std::to_string(type) + " ratio " + std::to_string(ratio);
            Check(ShaderCase{what.c_str(), 1, type, ratio, {}});
        }
    }
}

// The patterns of the named and the general shaders (the pack's entries are generated elsewhere).
TEST_F(GlslFormsTest, ChannelMixMatchesTheSoftwareForm) {
    // Each row fills the four entries of params.mix in order.
    const int patterns[][4] = {{0, 1, 2, 7}, {4, 5, 6, 1},     {2, 2, 2, 4}, {5, 5, 5, 3},
                               {3, 7, 0, 4}, {7, 7, 7, 7 - 4}, {0, 5, 2, 6}};
    for (const auto& s : patterns) {
        FILTERPARAMS params{};
        for (int i = 0; i < 4; ++i) params.mix[i] = s[i];
        const std::string what = "mix " + std::to_string(s[0]) + std::to_string(s[1]) + std::to_string(s[2]) +
                                 std::to_string(s[3]);
        // Every pattern runs as a blend at ratio 200.
        Check(ShaderCase{what.c_str(), 1, BLEND_RGBA_MIX, 200, params});
    }
}

}  // namespace
}  // namespace vorna
