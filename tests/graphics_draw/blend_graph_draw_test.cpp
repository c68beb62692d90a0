// Graphs drawn through a blend graph: a cross-fade and a wipe read back from the software renderer and
// from the OpenGL device must show one picture, the one their weights give; and a free quadrilateral with
// a blend graph on the recording device binds both textures and gives every vertex both coordinates.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr int kBlendKindCrossFade = 0;
constexpr int kBlendKindWipe = 1;
constexpr int kFullRange = 255;
constexpr int kWidth = 16;
constexpr int kHeight = 2;
constexpr int kBandStep = 4;
constexpr int kLeft = 8;
constexpr std::uint32_t kGraphColor = 0xE0A000;
constexpr int kTolerance = 2;
constexpr std::uint32_t kBlendedVertexFormat = 0x2C4;  // position, colours, two coordinate sets
constexpr int kQuadGraphSide = 16;

// Column x of the blend graph: grey from black to white.
int BlendLevel(int x) {
    return x * 255 / (kWidth - 1);
}

std::uint32_t Grey(int level) {
    const auto v = static_cast<std::uint32_t>(level);
    return v << 16 | v << 8 | v;
}

int Channel(std::uint32_t color, int shift) {
    return static_cast<int>(color >> shift & 0xFF);
}

// The graph's colour over what lies beneath, by the graph's weight 0..1.
std::uint32_t Weighed(std::uint32_t beneath, double weight) {
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const double d = Channel(beneath, shift);
        const double mixed = d + (Channel(kGraphColor, shift) - d) * weight;
        result |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return result;
}

// The columns where two rows differ by more than the tolerance in any channel, as "x: a/b"; empty when
// none.
std::string Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return "rows of different lengths";
    std::ostringstream out;
    out << std::hex;
    for (std::size_t x = 0; x < a.size(); ++x) {
        for (int shift : {16, 8, 0}) {
            if (std::abs(Channel(a[x], shift) - Channel(b[x], shift)) > kTolerance) {
                out << std::dec << x << std::hex << ": " << a[x] << "/" << b[x] << "  ";
                break;
            }
        }
    }
    return out.str();
}

struct BlendSelection {
    int kind;
    int value1;  // ratio or border position
    int value2;  // border range
};

struct BlendGraphCase {
    const char* name;
    std::vector<BlendSelection> selections;  // in order; the draw uses the last
    double (*weight)(int level);             // the graph's weight at a blend-graph level
};

const std::vector<BlendGraphCase>& Cases() {
    static const std::vector<BlendGraphCase> cases = {
        {"cross-fade at 0", {{kBlendKindCrossFade, 0, 0}}, [](int) { return 1.0; }},
        {"cross-fade at 128", {{kBlendKindCrossFade, 128, 0}}, [](int) { return 127.0 / 255.0; }},
        {"cross-fade at 255", {{kBlendKindCrossFade, 255, 0}}, [](int) { return 0.0; }},
        {"wipe at 0", {{kBlendKindWipe, 0, kFullRange}}, [](int) { return 1.0; }},
        {"wipe at 128", {{kBlendKindWipe, 128, kFullRange}}, [](int level) { return level / 255.0; }},
        {"wipe at 255", {{kBlendKindWipe, 255, kFullRange}}, [](int) { return 0.0; }},
        {"cross-fade at 64 after a wipe",
         {{kBlendKindWipe, 128, kFullRange}, {kBlendKindCrossFade, 64, 0}},
         [](int) { return 191.0 / 255.0; }},
    };
    return cases;
}

class BlendGraphDrawTest : public test::DrawTest {
  protected:
    int MakeBlendGraph(int width, int height) {
        settings_.blendGraphImage = 1;
        const int graph = MakeGraph(width, height, [](int x, int) { return Grey(BlendLevel(x % kWidth)); });
        settings_.blendGraphImage = 0;
        return graph;
    }

    // Every case drawn in a band of its own and read back, one row of pixels per case. The device fades
    // the graph toward the blend graph's picture and the software renderer toward what lies beneath: with
    // that picture beneath, both must show the same.
    std::vector<std::vector<std::uint32_t>> DrawCases() {
        const int graph = MakeSolidGraph(kWidth, kHeight, kGraphColor);
        const int beneath = MakeGraph(kWidth, kHeight, [](int x, int) { return Grey(BlendLevel(x)); });
        const int blend = MakeBlendGraph(kWidth, kHeight);
        std::vector<std::vector<std::uint32_t>> rows;
        if (graph == -1 || beneath == -1 || blend == -1) {
            ADD_FAILURE() << "a graph of the fixture was not made";
            return rows;
        }
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            const BlendGraphCase& c = Cases()[i];
            const int top = kBandStep * static_cast<int>(i);
            EXPECT_EQ(DrawGraphAt(kLeft, top, beneath, 0), 0) << c.name;
            for (const BlendSelection& s : c.selections)
                EXPECT_EQ(SelectBlendGraph(blend, s.kind, s.value1, s.value2), 0) << c.name;
            EXPECT_EQ(DrawGraphAt(kLeft, top, graph, 0), 0) << c.name;
            EXPECT_EQ(SelectBlendGraph(-1, 0, 0, 0), 0);
            rows.push_back(ReadScreen(INTRECT{kLeft, top, kLeft + kWidth, top + 1}));
        }
        return rows;
    }
};

TEST_F(BlendGraphDrawTest, SoftwareAndDeviceShowOnePicture) {
    ASSERT_TRUE(Start(test::DrawBackend::Software));
    const std::vector<std::vector<std::uint32_t>> software = DrawCases();
    Stop();
    ASSERT_TRUE(Start(test::DrawBackend::GlDevice));
    const std::vector<std::vector<std::uint32_t>> device = DrawCases();
    ASSERT_EQ(software.size(), Cases().size());
    ASSERT_EQ(device.size(), Cases().size());
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        const BlendGraphCase& c = Cases()[i];
        std::vector<std::uint32_t> expected;
        for (int x = 0; x < kWidth; ++x)
            expected.push_back(Weighed(Grey(BlendLevel(x)), c.weight(BlendLevel(x))));
        EXPECT_EQ(Differences(software[i], expected), "") << c.name << ": software / expected";
        EXPECT_EQ(Differences(device[i], expected), "") << c.name << ": device / expected";
        EXPECT_EQ(Differences(software[i], device[i]), "") << c.name << ": software / device";
    }
}

// The texture that the stage holds at the call at index end of the recording.
const void* TextureOnStage(std::uint32_t stage, std::size_t end) {
    const std::vector<plat::DeviceCall>& calls = plat::RecordedDeviceCalls();
    const void* texture = nullptr;
    for (std::size_t i = 0; i < end && i < calls.size(); ++i) {
        if (calls[i].op == plat::DeviceOp::SetTexture && calls[i].args[0] == stage) texture = calls[i].object;
    }
    return texture;
}

TEST_F(BlendGraphDrawTest, AFreeQuadWithABlendGraphDrawsBothTexturesWithTheirOwnCoordinates) {
    ASSERT_TRUE(Start(test::DrawBackend::FakeDevice));
    // A graph half as wide and high as its blend graph: the blend coordinates run to 0.5, the graph's to 1.
    const int graph = MakeSolidGraph(kQuadGraphSide, kQuadGraphSide, kGraphColor);
    const int blend = MakeBlendGraph(2 * kQuadGraphSide, 2 * kQuadGraphSide);
    ASSERT_NE(graph, -1);
    ASSERT_NE(blend, -1);
    const void* graphTexture = GetGraphEntry(graph, 0)->tiles[0].sourceTile->texture;
    const void* blendTexture = GetGraphEntry(blend, 0)->tiles[0].sourceTile->texture;
    for (int kind : {kBlendKindCrossFade, kBlendKindWipe}) {
        SCOPED_TRACE(kind == kBlendKindWipe ? "wipe" : "cross-fade");
        ASSERT_EQ(SelectBlendGraph(blend, kind, 100, kFullRange), 0);
        FlushVertexBatch(0);
        const std::vector<plat::DeviceCall>& calls = plat::RecordedDeviceCalls();
        std::size_t draw = calls.size();
        // A parallelogram leaning right, so neither the stretched draw nor the batch takes it.
        ASSERT_EQ(DrawGraphQuadF(100, 100, 116, 100, 120, 116, 104, 116, graph, 0), 0);
        while (draw < calls.size() && calls[draw].op != plat::DeviceOp::DrawPrimitiveUP) ++draw;
        ASSERT_LT(draw, calls.size());
        const plat::DeviceCall& call = calls[draw];
        EXPECT_EQ(call.args[0], static_cast<std::uint32_t>(plat::D3DPT_TRIANGLESTRIP));
        EXPECT_EQ(call.args[1], 2u);
        EXPECT_EQ(call.args[2], sizeof(VERTEX2DTEX2));
        EXPECT_EQ(call.args[3], kBlendedVertexFormat);
        EXPECT_EQ(TextureOnStage(0, draw), blendTexture);
        EXPECT_EQ(TextureOnStage(1, draw), graphTexture);
        ASSERT_EQ(call.data.size(), 4 * sizeof(VERTEX2DTEX2));
        // Top-left, top-right, bottom-left, bottom-right, half a pixel up and left.
        const float x[4] = {99.5f, 115.5f, 103.5f, 119.5f};
        const float y[4] = {99.5f, 99.5f, 115.5f, 115.5f};
        const float u[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            VERTEX2DTEX2 vertex{};
            std::memcpy(&vertex, call.data.data() + i * sizeof(VERTEX2DTEX2), sizeof vertex);
            EXPECT_FLOAT_EQ(vertex.x, x[i]);
            EXPECT_FLOAT_EQ(vertex.y, y[i]);
            EXPECT_FLOAT_EQ(vertex.u, u[i] / 2);
            EXPECT_FLOAT_EQ(vertex.v, v[i] / 2);
            EXPECT_FLOAT_EQ(vertex.u2, u[i]);
            EXPECT_FLOAT_EQ(vertex.v2, v[i]);
        }
    }
}

}  // namespace
}  // namespace vorna
