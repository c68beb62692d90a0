// The dispatcher's shader path, on the recording device with a filter device table whose passes "draw"
// through the software form: which shader each pass asks for, where each pass writes (the destination,
// or a work texture and a copy back), the start-up self test, and a shader that cannot be made.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/draw/graph_read_back.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/graph_filter.h"
#include "graphics/filter/soft_filter_pass.h"
#include "graphics/filter/texel_exact.h"
#include "graphics/transfer/pixel_transfer.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Installs a recording filter device table, then starts the graphics system, so even the start-up
// self test's passes are logged: CreateShader and CreatePackShader store each shader's name under
// a fresh handle, and DrawPass logs the bound shader's name, the pass source, destination and
// divisor before drawing through the software pass. Because DrawPass gets no filter parameters, it
// draws with g_recording.params, which a test must set to match the parameters it hands the
// dispatcher. Shader handles come from g_nextShader, which is never reset, while the name map is
// cleared in SetUp, so a handle cached in an earlier test fails IsValid and has to be made again.
struct DRAWNPASS {
    std::string shader;
    int source;
    int dest;
    int divisor;
};

// What the recording table saw. Handles count on across fixtures, as the engine's do, so that a handle
// cached in an earlier run is no longer valid.
int g_nextShader = 1;

// One test's record; SetUp replaces it with a fresh value.
struct RECORDING {
    std::map<int, std::string> shaderNames;
    std::vector<DRAWNPASS> passes;
    int boundShader = 0;
    FILTERPARAMS params{};
    // Makes CreateShader fail; CreatePackShader does not check it.
    bool refuseShaders = false;
};

RECORDING g_recording;

int Programmable() {
    return 1;
}
// Stores the file name under the next handle and advances the counter.
int CreateShader(const char* fileName) {
    if (g_recording.refuseShaders) return -1;
    g_recording.shaderNames[g_nextShader] = fileName;
    return g_nextShader++;
}
int CreatePackShader(int index) {
    g_recording.shaderNames[g_nextShader] = "pack " + std::to_string(index);
    return g_nextShader++;
}
// A handle is valid only if it was created since the last reset of the name map.
int IsValid(int shader) {
    return g_recording.shaderNames.count(shader) != 0 ? 1 : 0;
}
int SetConstants(const float (*)[kFilterRegisterWidth], int) {
    return 0;
}
int BindShader(int shader) {
    g_recording.boundShader = shader;
    return 0;
}
int BindTexture(int, int) {
    return 0;
}
void Bindings() {}
// The pass draws as the software form would.
int DrawPass(const FILTERINFO* info, int divisor) {
    // Names the pass by the bound shader; a bound handle not in the map records an empty name.
    g_recording.passes.push_back(DRAWNPASS{g_recording.shaderNames[g_recording.boundShader], info->passSource,
                                           info->passDest, divisor});
    // A copy is passed, since RunSoftFilterPass takes a non-const pointer.
    FILTERINFO drawn = *info;
    return RunSoftFilterPass(&drawn, g_recording.params);
}

// Aggregate order follows the fields of FILTERSHADERDEVICE; Bindings fills two slots.
constexpr FILTERSHADERDEVICE kRecordingDevice{Programmable, CreateShader, CreatePackShader, IsValid,
                                              SetConstants, BindShader,   BindTexture,      Bindings,
                                              Bindings,     DrawPass};

class ShaderPassDispatchTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        // The table must be in place before the base SetUp starts the system and runs the self
        // test.
        g_recording = RECORDING{};
        SetFilterShaderDevice(&kRecordingDevice);
        test::GraphicsSystemFixture::SetUp();
    }
    void TearDown() override {
        // The system is shut down before the table is removed.
        test::GraphicsSystemFixture::TearDown();
        SetFilterShaderDevice(nullptr);
    }

    // Creates an empty graph, drawable or not by renderTarget, and uploads an opaque image of one
    // colour into it.
    int MakeFilled(int width, int height, int renderTarget, std::uint32_t color) {
        GRAPHCREATESETTINGS settings = settings_;
        settings.renderTarget = renderTarget;
        const int graph = CreateEmptyGraph(&settings, width, height, 0, 0, 0);
        PIXELIMAGE image{};
        CreatePixelImageXRGB8(width, height, &image);
        for (int y = 0; y < height; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch);
            for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | color;
        }
        UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0);
        FreePixelImage(&image);
        return graph;
    }

    static std::uint32_t Pixel(int graph, int x, int y) {
        PIXELIMAGE image{};
        const INTRECT rect{x, y, x + 1, y + 1};
        if (ReadGraphToPixelImage(graph, &image, &rect) != 0) return 0xDEADBEEF;
        std::uint32_t value = 0;
        std::memcpy(&value, image.pixels, 4);
        FreePixelImage(&image);
        // Alpha is masked off, so only colour is compared.
        return value & 0xFFFFFF;
    }
};

// The start-up ran the self test through the table: one invert pass straight into its drawable graph,
// which came back exact.
TEST_F(ShaderPassDispatchTest, StartUpRunsTheSelfTest) {
    ASSERT_EQ(g_recording.passes.size(), 1u);
    EXPECT_EQ(g_recording.passes[0].shader, "Invert.pso");
    // Source and destination of the one pass are the same graph, so the self test drew in place.
    EXPECT_EQ(g_recording.passes[0].source, g_recording.passes[0].dest);
    EXPECT_EQ(GetTexelExactFlag(), 1);
}

TEST_F(ShaderPassDispatchTest, OnePassFilterInPlace) {
    struct Case {
        const char* what;
        int renderTarget;
        int texelExact;
        bool intoGraph;  // drawn straight into the graph, else through a work texture and a copy back
    };
    const Case cases[] = {
        {"drawable, texel-exact", 1, 1, true},
        {"drawable, not texel-exact", 1, 0, false},
        {"not drawable", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_recording.passes.clear();
        // The flag is set before the run; only a drawable graph with the flag on is drawn into
        // directly.
        SetTexelExactFlag(c.texelExact);
        const int graph = MakeFilled(16, 16, c.renderTarget, 0x102030);
        ASSERT_EQ(FilterWholeGraph(graph, FILTER_INVERT), 0);
        ASSERT_EQ(g_recording.passes.size(), 1u);
        EXPECT_EQ(g_recording.passes[0].dest == graph, c.intoGraph);
        // 0x102030 inverted is 0xEFDFCF on every route.
        EXPECT_EQ(Pixel(graph, 5, 9), 0xEFDFCFu);
    }
}

// Through a work texture, the pixels a brightness clip leaves alone still show the destination's.
TEST_F(ShaderPassDispatchTest, BrightClipThroughAWorkTextureKeepsTheDestination) {
    // With the flag off even a drawable graph goes through a work texture.
    SetTexelExactFlag(0);
    const int graph = MakeFilled(8, 8, 1, 0x202020);
    // Mirrors the comparison and threshold passed below, since DrawPass draws with these.
    g_recording.params.clipComparison = BRIGHT_CLIP_LESS;
    g_recording.params.clipThreshold = 100;
    g_recording.passes.clear();
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 100, 0), 0);
    ASSERT_EQ(g_recording.passes.size(), 1u);
    EXPECT_NE(g_recording.passes[0].dest, graph);
    // Grey 32 is below threshold 100 and is clipped, so it must keep the destination's colour
    // after the copy back.
    EXPECT_EQ(Pixel(graph, 4, 4), 0x202020u);
}

TEST_F(ShaderPassDispatchTest, GaussFirstPassWritesAWorkTextureTheSecondTheDestination) {
    SetTexelExactFlag(1);
    g_recording.passes.clear();
    const int source = MakeFilled(16, 16, 0, 0x808080);
    const int dest = MakeFilled(16, 16, 1, 0);
    // Gauss with width 8 and strength 100 from a non-drawable source into a drawable destination.
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_GAUSS, 0, 0, 16, 16, 0, 0, 0, 0, 8, 100), 0);
    ASSERT_EQ(g_recording.passes.size(), 2u);
    EXPECT_EQ(g_recording.passes[0].shader, "Gauss_08Pixel_PS.pso");
    EXPECT_EQ(g_recording.passes[0].source, source);
    EXPECT_NE(g_recording.passes[0].dest, dest);
    // The second pass reads the work texture the first one wrote.
    EXPECT_EQ(g_recording.passes[1].source, g_recording.passes[0].dest);
    EXPECT_EQ(g_recording.passes[1].dest, dest);
}

TEST_F(ShaderPassDispatchTest, PassesAndShadersOfEachType) {
    struct Case {
        int isBlend, type;
        std::vector<std::string> shaders;
        int divisor;
    };
    const int graph = MakeFilled(16, 16, 1, 0x404040);
    const std::vector<Case> cases = {
        {0, FILTER_HSB, {"Hsb_RGB_TO_HSB.pso", "Hsb_HSB_TO_RGB.pso"}, 1},
        {0, FILTER_DOWN_SCALE, {"DownScaleX4.pso"}, 4},
        {0, FILTER_PREMUL_ALPHA, {"PremultipliedAlpha.pso"}, 1},
        {1, BLEND_SCREEN, {"BasBF_Screen.pso"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_recording.passes.clear();
        if (c.isBlend != 0) {
            // Blends the graph with its own lower-right quarter, from blend position (8, 8), at
            // ratio 128.
            ASSERT_EQ(RunGraphFilter(1, graph, graph, graph, 128, c.type, 0, 0, 8, 8, 8, 8, 0, 0), 0);
        } else if (c.type == FILTER_HSB) {
            // HSB mode 0 with hue 30 takes two passes, converting to HSB and back.
            ASSERT_EQ(FilterWholeGraph(graph, c.type, 0, 30, 0, 0), 0);
        } else if (c.type == FILTER_DOWN_SCALE) {
            // Scale 3 draws with factor 4, so the software pass is given 4 and the pass divisor
            // must also be 4.
            g_recording.params.downScale = 4;
            ASSERT_EQ(FilterWholeGraph(graph, c.type, 3), 0);
        } else {
            ASSERT_EQ(FilterWholeGraph(graph, c.type), 0);
        }
        ASSERT_EQ(g_recording.passes.size(), c.shaders.size());
        for (std::size_t i = 0; i < c.shaders.size(); ++i) {
            EXPECT_EQ(g_recording.passes[i].shader, c.shaders[i]);
            EXPECT_EQ(g_recording.passes[i].divisor, c.divisor);
        }
    }
    g_recording.passes.clear();
    // Mode 1 with the same hue is the hue lock, a single pass.
    ASSERT_EQ(FilterWholeGraph(graph, FILTER_HSB, 1, 30, 0, 0), 0);
    ASSERT_EQ(g_recording.passes.size(), 1u);
    EXPECT_EQ(g_recording.passes[0].shader, "Hsb_HSB_HLOCK.pso");
}

TEST_F(ShaderPassDispatchTest, ShaderThatCannotBeMadeEndsTheRun) {
    g_recording.refuseShaders = true;
    const int graph = MakeFilled(8, 8, 1, 0x102030);
    // Shader creation fails, so the run returns -1.
    EXPECT_EQ(FilterWholeGraph(graph, FILTER_TWO_COLOR, 100, 0, 255, 0xFFFFFF, 255), -1);
    // The failure line naming TwoColor.pso is logged exactly once.
    EXPECT_EQ(
        test::CountInLog(test::ReadTestLog(), "フィルター用シェーダーの作成に失敗しました TwoColor.pso"), 1);
    // The failed run leaves the graph's pixels as they were.
    EXPECT_EQ(Pixel(graph, 1, 1), 0x102030u);
}

}  // namespace
}  // namespace vorna
