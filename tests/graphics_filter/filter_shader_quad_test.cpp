// The quad a shader pass draws on the recording device: pre-transformed corners at the destination
// position (pixel centres on integers), the source rectangle's texture coordinates in the first pair and
// the blend graph's, from the blend position, in the second (a filter's second pair is 0); the result shrunk
// by the down-scale factor.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/filter_shader_pass.h"
#include "graphics/filter/graph_filter.h"
#include "graphics/filter/texel_exact.h"
#include "graphics_graph/graph_test_support.h"
#include "platform/d3d/d3d_constants.h"

namespace vorna {
namespace {

int Programmable() {
    return 1;
}
// Handles of this table lie apart from any other test table's, as the engine's never repeat.
constexpr int kQuadShader = 1 << 20;

int AnyShader(const char*) {
    return kQuadShader;
}
int AnyPackShader(int) {
    return kQuadShader;
}
int Valid(int shader) {
    return shader == kQuadShader ? 1 : 0;
}
int Constants(const float (*)[kFilterRegisterWidth], int) {
    return 0;
}
int Shader(int) {
    return 0;
}
int Texture(int, int) {
    return 0;
}
void Bindings() {}
int DrawQuad(const FILTERINFO* info, int divisor) {
    return RunFilterShaderPass(*info, divisor, nullptr);
}

constexpr FILTERSHADERDEVICE kQuadDevice{Programmable, AnyShader, AnyPackShader, Valid,    Constants,
                                         Shader,       Texture,   Bindings,      Bindings, DrawQuad};

class FilterShaderQuadTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        test::GraphicsSystemFixture::SetUp();
        SetFilterShaderDevice(&kQuadDevice);
    }
    void TearDown() override {
        SetFilterShaderDevice(nullptr);
        test::GraphicsSystemFixture::TearDown();
    }

    int MakeTarget(int width, int height) {
        GRAPHCREATESETTINGS settings = settings_;
        settings.renderTarget = 1;
        return CreateEmptyGraph(&settings, width, height, 0, 0, 0);
    }

    // The vertices of the last strip drawn.
    static bool LastQuad(FILTERVERTEX quad[4]) {
        const auto& calls = plat::RecordedDeviceCalls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->op != plat::DeviceOp::DrawPrimitiveUP) continue;
            if (it->data.size() != 4 * sizeof(FILTERVERTEX)) return false;
            std::memcpy(quad, it->data.data(), it->data.size());
            return true;
        }
        return false;
    }
};

struct Corner {
    float x, y, u0, v0, u1, v1;
};

void ExpectQuad(const FILTERVERTEX quad[4], const Corner (&corners)[4]) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad[i].x, corners[i].x);
        EXPECT_FLOAT_EQ(quad[i].y, corners[i].y);
        EXPECT_FLOAT_EQ(quad[i].rhw, 1.0f);
        EXPECT_FLOAT_EQ(quad[i].u0, corners[i].u0);
        EXPECT_FLOAT_EQ(quad[i].v0, corners[i].v0);
        EXPECT_FLOAT_EQ(quad[i].u1, corners[i].u1);
        EXPECT_FLOAT_EQ(quad[i].v1, corners[i].v1);
    }
}

TEST_F(FilterShaderQuadTest, FilterQuadAtTheDestinationPosition) {
    const int source = MakeGraph(16, 16);
    const int dest = MakeTarget(32, 32);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_INVERT, 2, 4, 10, 8, 0, 0, 5, 6), 0);
    FILTERVERTEX quad[4];
    ASSERT_TRUE(LastQuad(quad));
    ExpectQuad(quad, {{4.5f, 5.5f, 2 / 16.0f, 4 / 16.0f, 0, 0},
                      {12.5f, 5.5f, 10 / 16.0f, 4 / 16.0f, 0, 0},
                      {4.5f, 9.5f, 2 / 16.0f, 8 / 16.0f, 0, 0},
                      {12.5f, 9.5f, 10 / 16.0f, 8 / 16.0f, 0, 0}});
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::DrawPrimitiveUP), 1);
}

TEST_F(FilterShaderQuadTest, DownScaleDrawsTheShrunkResult) {
    const int source = MakeGraph(16, 16);
    const int dest = MakeTarget(16, 16);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RunGraphFilter(0, source, -1, dest, 0, FILTER_DOWN_SCALE, 0, 0, 16, 8, 0, 0, 1, 1, 4), 0);
    FILTERVERTEX quad[4];
    ASSERT_TRUE(LastQuad(quad));
    EXPECT_FLOAT_EQ(quad[3].x, 1 + 4 - 0.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 1 + 2 - 0.5f);
    EXPECT_FLOAT_EQ(quad[3].u0, 1.0f);
    EXPECT_FLOAT_EQ(quad[3].v0, 0.5f);
}

TEST_F(FilterShaderQuadTest, BlendQuadReadsTheLayerAtTheBlendPosition) {
    const int base = MakeTarget(16, 16);
    const int layer = MakeGraph(32, 32);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RunGraphFilter(1, base, layer, base, 255, BLEND_MULTIPLE, 0, 0, 8, 4, 20, 10, 0, 0), 0);
    FILTERVERTEX quad[4];
    ASSERT_TRUE(LastQuad(quad));
    ExpectQuad(quad, {{-0.5f, -0.5f, 0, 0, 20 / 32.0f, 10 / 32.0f},
                      {7.5f, -0.5f, 8 / 16.0f, 0, 28 / 32.0f, 10 / 32.0f},
                      {-0.5f, 3.5f, 0, 4 / 16.0f, 20 / 32.0f, 14 / 32.0f},
                      {7.5f, 3.5f, 8 / 16.0f, 4 / 16.0f, 28 / 32.0f, 14 / 32.0f}});
}

// In place, the second pass writes the graph itself: nothing is copied onto it afterwards. A one-pass
// filter through a work texture is copied back once.
TEST_F(FilterShaderQuadTest, CopiesBackOnlyFromAWorkTexture) {
    const int graph = MakeTarget(16, 16);
    struct Case {
        const char* what;
        int type;
        int texelExact;
        int copies;
    };
    const Case cases[] = {
        {"gauss in place", FILTER_GAUSS, 1, 0},
        {"invert straight into the graph", FILTER_INVERT, 1, 0},
        {"invert through a work texture", FILTER_INVERT, 0, 1},
    };
    for (const Case& c : cases) {
        SetTexelExactFlag(c.texelExact);
        plat::ClearRecordedDeviceCalls();
        ASSERT_EQ(FilterWholeGraph(graph, c.type, 8, 100), 0) << c.what;
        EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::StretchRect), c.copies) << c.what;
    }
}

}  // namespace
}  // namespace vorna
