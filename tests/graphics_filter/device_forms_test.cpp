// Every filter and blend type through RunGraphFilter on the OpenGL device, held against the same request
// run by the software form (the filter table taken away for the run) over the same random graphs. With
// programmable shaders offered the passes run the archive's GLSL and may differ by 2 per channel; with
// them withheld every type runs the software pass, makes no shader and matches exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "graphics/draw/graph_read_back.h"
#include "graphics/draw/screen_color.h"
#include "graphics/filter/filter_info.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/graph_filter.h"
#include "graphics/filter/soft_pixels.h"
#include "graphics/filter/texel_exact.h"
#include "graphics/restore/device_restore.h"
#include "graphics/shader/shader_handles.h"
#include "graphics_draw/draw_test_support.h"
#include "platform/d3d/opengl/gl_device_loss.h"
#include "platform/d3d/shader_support.h"

namespace vorna {
namespace {

constexpr int kSize = 32;
constexpr int kMapWidth = 20;
constexpr int kShaderTolerance = 2;
// A pass draws only what its shader leaves above alpha 8 (the passes' alpha test) while the software form
// writes every pixel: the random images keep what a result's alpha comes from above that.
struct FLOORS {
    int color;
    int alpha;
};
constexpr FLOORS kFilterFloors{0, 16};
// The alpha-only multiply makes the product of two alphas.
constexpr FLOORS kBlendFloors{0, 64};
// A channel mix may take its alpha from any channel.
constexpr FLOORS kMixFloors{16, 16};

struct GRAPHS {
    int source;
    int layer;
    int dest;
    int map;
};

template <typename... Params>
int Filter(const GRAPHS& g, int type, Params... params) {
    return RunGraphFilter(0, g.source, -1, g.dest, 0, type, 0, 0, kSize, kSize, 0, 0, 0, 0, params...);
}

template <typename... Params>
int Blend(const GRAPHS& g, int type, int ratio, Params... params) {
    return RunGraphFilter(1, g.source, g.layer, g.dest, ratio, type, 0, 0, kSize, kSize, 0, 0, 0, 0,
                          params...);
}

struct DeviceCase {
    std::string what;
    std::function<int(const GRAPHS&)> run;
};

// The configurations of every filter type that choose different shaders or constants.
const DeviceCase kFilterCases[] = {
    {"mono", [](const GRAPHS& g) { return Filter(g, FILTER_MONO, 60, -90); }},
    {"gauss 8", [](const GRAPHS& g) { return Filter(g, FILTER_GAUSS, 8, 300); }},
    {"gauss 16", [](const GRAPHS& g) { return Filter(g, FILTER_GAUSS, 12, 900); }},
    {"gauss 32", [](const GRAPHS& g) { return Filter(g, FILTER_GAUSS, 32, 2500); }},
    {"gauss without strength", [](const GRAPHS& g) { return Filter(g, FILTER_GAUSS, 8, 0); }},
    {"down-scale 2", [](const GRAPHS& g) { return Filter(g, FILTER_DOWN_SCALE, 2); }},
    {"down-scale 4", [](const GRAPHS& g) { return Filter(g, FILTER_DOWN_SCALE, 4); }},
    {"down-scale 8", [](const GRAPHS& g) { return Filter(g, FILTER_DOWN_SCALE, 8); }},
    {"clip less", [](const GRAPHS& g) { return Filter(g, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 120, 0); }},
    {"clip greater",
     [](const GRAPHS& g) { return Filter(g, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_GREATER, 60, 0); }},
    {"clip greater fill",
     [](const GRAPHS& g) {
         return Filter(g, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_GREATER, 90, 1, MakeScreenColor(10, 200, 30), 128);
     }},
    {"clip less fill",
     [](const GRAPHS& g) {
         return Filter(g, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 150, 1, MakeScreenColor(255, 0, 77), 255);
     }},
    {"hsb", [](const GRAPHS& g) { return Filter(g, FILTER_HSB, 0, 75, 60, -40); }},
    {"hsb darker", [](const GRAPHS& g) { return Filter(g, FILTER_HSB, 0, -120, -100, 90); }},
    {"hue lock", [](const GRAPHS& g) { return Filter(g, FILTER_HSB, 1, 200, 30, 10); }},
    {"invert", [](const GRAPHS& g) { return Filter(g, FILTER_INVERT); }},
    {"levels", [](const GRAPHS& g) { return Filter(g, FILTER_LEVEL, 30, 220, 160, 10, 240); }},
    {"levels step", [](const GRAPHS& g) { return Filter(g, FILTER_LEVEL, 100, 100, 100, 0, 255); }},
    {"two colours",
     [](const GRAPHS& g) {
         return Filter(g, FILTER_TWO_COLOR, 128, MakeScreenColor(1, 2, 3), 40, MakeScreenColor(250, 240, 230),
                       220);
     }},
    {"gradient map", [](const GRAPHS& g) { return Filter(g, FILTER_GRADIENT_MAP, g.map, 0); }},
    {"gradient map reversed", [](const GRAPHS& g) { return Filter(g, FILTER_GRADIENT_MAP, g.map, 1); }},
    {"premultiplied alpha", [](const GRAPHS& g) { return Filter(g, FILTER_PREMUL_ALPHA); }},
};

// Channel-mix patterns of each shader kind: pack entries (one graph, either), named shaders (colour from one
// graph, alpha from the other) and the general shader.
const DeviceCase kMixCases[] = {
    {"mix pack 3210", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 3, 2, 1, 0); }},
    {"mix pack of the layer 4567", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 4, 5, 6, 7); }},
    {"mix named 0127", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 0, 1, 2, 7); }},
    {"mix named swapped 4561", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 4, 5, 6, 1); }},
    {"mix named 2224", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 2, 2, 2, 4); }},
    {"mix general 3704", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 3, 7, 0, 4); }},
    {"mix general 0526", [](const GRAPHS& g) { return Blend(g, BLEND_RGBA_MIX, 200, 0, 5, 2, 6); }},
};

// The destination read as the source or as the layer, in place and shifted: what a pass draws must not
// feed what it, or a later pass, still reads.
const DeviceCase kOneGraphCases[] = {
    {"inverted in place",
     [](const GRAPHS& g) {
         return RunGraphFilter(0, g.dest, -1, g.dest, 0, FILTER_INVERT, 0, 0, kSize, kSize, 0, 0, 0, 0);
     }},
    {"inverted onto itself shifted",
     [](const GRAPHS& g) {
         return RunGraphFilter(0, g.dest, -1, g.dest, 0, FILTER_INVERT, 0, 0, kSize - 3, kSize - 2, 0, 0, 3,
                               2);
     }},
    {"blurred onto itself shifted",
     [](const GRAPHS& g) {
         return RunGraphFilter(0, g.dest, -1, g.dest, 0, FILTER_GAUSS, 3, 3, kSize, kSize, 0, 0, 0, 0, 8,
                               300);
     }},
    {"layer is the destination, shifted",
     [](const GRAPHS& g) {
         return RunGraphFilter(1, g.source, g.dest, g.dest, 128, 0, 0, 0, kSize - 3, kSize - 2, 3, 2, 0, 0);
     }},
    {"source and layer are the destination",
     [](const GRAPHS& g) {
         return RunGraphFilter(1, g.dest, g.dest, g.dest, 200, 0, 2, 2, kSize, kSize, 0, 1, 1, 0);
     }},
    {"mix with the destination as the layer",
     [](const GRAPHS& g) {
         return RunGraphFilter(1, g.source, g.dest, g.dest, 200, BLEND_RGBA_MIX, 0, 0, kSize - 2, kSize, 2, 0,
                               0, 0, 4, 5, 1, 7);
     }},
};

void FillRandom(PIXELIMAGE* image, std::mt19937* random, const FLOORS& floors) {
    std::uniform_int_distribution<int> byte(floors.color, 255);
    std::uniform_int_distribution<int> alpha(floors.alpha, 255);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            std::uint8_t* p = PixelAt(*image, x, y);
            for (int c : {kRed, kGreen, kBlue}) p[c] = static_cast<std::uint8_t>(byte(*random));
            p[kAlpha] = static_cast<std::uint8_t>(alpha(*random));
        }
    }
}

// The software form of a run: the filter table is away while it lives.
class SoftwareFormOnly {
  public:
    SoftwareFormOnly() : table_(GetFilterShaderDevice()) { SetFilterShaderDevice(nullptr); }
    ~SoftwareFormOnly() { SetFilterShaderDevice(table_); }
    SoftwareFormOnly(const SoftwareFormOnly&) = delete;
    SoftwareFormOnly& operator=(const SoftwareFormOnly&) = delete;

  private:
    const FILTERSHADERDEVICE* table_;
};

// The parameter: whether the device offers programmable shaders.
class DeviceFormsTest : public test::DrawTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        plat::SetProgrammableShadersOffered(GetParam());
        ASSERT_TRUE(Start(test::DrawBackend::GlDevice));
    }
    void TearDown() override {
        test::DrawTest::TearDown();
        plat::SetProgrammableShadersOffered(true);
    }

    int MakeImageGraph(const PIXELIMAGE& image, int renderTarget) {
        GRAPHCREATESETTINGS settings = settings_;
        settings.emptyGraphAlpha = 1;
        settings.renderTarget = renderTarget;
        settings.targetAlpha = 1;
        const int graph = CreateEmptyGraph(&settings, image.width, image.height, 0, 0, 0);
        if (graph == -1) return -1;
        return UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0) == 0 ? graph : -1;
    }

    // A colour ramp across the map.
    int MakeMap() {
        PIXELIMAGE map{};
        EXPECT_EQ(CreatePixelImageARGB8(kMapWidth, 1, &map), 0);
        for (int x = 0; x < kMapWidth; ++x) {
            std::uint8_t* p = PixelAt(map, x, 0);
            p[kRed] = static_cast<std::uint8_t>(x * 12);
            p[kGreen] = static_cast<std::uint8_t>(255 - x * 9);
            p[kBlue] = static_cast<std::uint8_t>(x * 5);
            p[kAlpha] = static_cast<std::uint8_t>(100 + x);
        }
        const int graph = MakeImageGraph(map, 0);
        FreePixelImage(&map);
        return graph;
    }

    // Runs the case into a fresh destination by the form in force and by the software form, and compares
    // the two destinations channel by channel.
    void Check(const DeviceCase& c, unsigned seed, const FLOORS& floors) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(seed);
        PIXELIMAGE source{};
        PIXELIMAGE layer{};
        PIXELIMAGE dest{};
        for (PIXELIMAGE* image : {&source, &layer, &dest})
            ASSERT_EQ(CreatePixelImageARGB8(kSize, kSize, image), 0);
        FillRandom(&source, &random, floors);
        FillRandom(&layer, &random, floors);
        FillRandom(&dest, &random, FLOORS{0, 255});
        GRAPHS graphs{MakeImageGraph(source, 0), MakeImageGraph(layer, 0), MakeImageGraph(dest, 1), map_};
        GRAPHS reference = graphs;
        reference.dest = MakeImageGraph(dest, 1);
        for (PIXELIMAGE* image : {&source, &layer, &dest}) FreePixelImage(image);
        ASSERT_NE(graphs.source, -1);
        ASSERT_NE(graphs.layer, -1);
        ASSERT_NE(graphs.dest, -1);
        ASSERT_NE(reference.dest, -1);

        ASSERT_EQ(c.run(graphs), 0);
        {
            const SoftwareFormOnly software;
            ASSERT_EQ(c.run(reference), 0);
        }
        ExpectAlike(graphs.dest, reference.dest);
        for (int graph : {graphs.source, graphs.layer, graphs.dest, reference.dest}) RemoveGraphHandle(graph);
    }

    void ExpectAlike(int drawn, int expected) {
        PIXELIMAGE got{};
        PIXELIMAGE want{};
        ASSERT_EQ(ReadGraphToPixelImage(drawn, &got, nullptr), 0);
        ASSERT_EQ(ReadGraphToPixelImage(expected, &want, nullptr), 0);
        const int tolerance = GetParam() ? kShaderTolerance : 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                for (int ch : {kRed, kGreen, kBlue, kAlpha}) {
                    const int a = PixelAt(got, x, y)[ch];
                    const int b = PixelAt(want, x, y)[ch];
                    if (std::abs(a - b) <= tolerance) continue;
                    ADD_FAILURE() << "pixel " << x << "," << y << " byte " << ch << ": " << a
                                  << " instead of " << b;
                    FreePixelImage(&got);
                    FreePixelImage(&want);
                    return;
                }
            }
        }
        FreePixelImage(&got);
        FreePixelImage(&want);
    }

    // Shaders are made only where the passes run on them.
    void ExpectShadersAsOffered() const {
        if (GetParam()) {
            EXPECT_GT(g_shaderTable.liveCount, 0);
        } else {
            EXPECT_EQ(g_shaderTable.liveCount, 0);
        }
    }

    int map_ = -1;
};

// The self test's filter ran as a shader pass and left no shader of its own on the device.
TEST_P(DeviceFormsTest, StartUpDecidesShaderPassesAndTheTexelExactFlag) {
    EXPECT_EQ(FilterShadersAvailable(), GetParam() ? 1 : 0);
    EXPECT_EQ(GetTexelExactFlag(), GetParam() ? 1 : 0);
    EXPECT_EQ(g_renderCache.pixelShader, nullptr);
}

TEST_P(DeviceFormsTest, FiltersMatchTheSoftwareForm) {
    map_ = MakeMap();
    ASSERT_NE(map_, -1);
    unsigned seed = 1;
    for (const DeviceCase& c : kFilterCases) Check(c, seed++, kFilterFloors);
    ExpectShadersAsOffered();
}

TEST_P(DeviceFormsTest, BlendsMatchTheSoftwareForm) {
    unsigned seed = 100;
    for (int type = 0; type < kBlendTypeCount; ++type) {
        if (type == BLEND_RGBA_MIX) continue;
        for (int ratio : {255, 128, 0}) {
            const DeviceCase c{"blend " + std::to_string(type) + " ratio " + std::to_string(ratio),
                               [type, ratio](const GRAPHS& g) { return Blend(g, type, ratio); }};
            Check(c, seed++, kBlendFloors);
        }
    }
    for (const DeviceCase& c : kMixCases) Check(c, seed++, kMixFloors);
    ExpectShadersAsOffered();
}

TEST_P(DeviceFormsTest, OneGraphAtBothEndsMatchesTheSoftwareForm) {
    unsigned seed = 200;
    for (const DeviceCase& c : kOneGraphCases) Check(c, seed++, kBlendFloors);
}

// The rebuilt device gets the filter table again, and the filters' shaders are made again from their code.
TEST_P(DeviceFormsTest, FiltersRunAsBeforeOnARebuiltDevice) {
    map_ = MakeMap();
    ASSERT_NE(map_, -1);
    const DeviceCase cases[] = {kFilterCases[1], kFilterCases[19]};
    for (const DeviceCase& c : cases) Check(c, 1, kFilterFloors);
    plat::MarkExistingGlDevicesLost();
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    ASSERT_EQ(g_screenState.hardware, 1);
    EXPECT_EQ(FilterShadersAvailable(), GetParam() ? 1 : 0);
    // A graph made from memory comes back empty: the map is made again.
    ASSERT_EQ(DeleteGraph(map_), 0);
    map_ = MakeMap();
    for (const DeviceCase& c : cases) Check(c, 2, kFilterFloors);
}

INSTANTIATE_TEST_SUITE_P(Shaders, DeviceFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Offered" : "Withheld"; });

}  // namespace
}  // namespace vorna
