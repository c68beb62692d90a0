// Reading a rectangle of a graph back into a pixel image: the same pixels whether the graph lies in one
// texture, in several, or in the software renderer's memory.
#include "draw_test_support.h"

#include "graphics/draw/graph_read_back.h"

namespace vorna {
namespace {

std::uint32_t Named(int x, int y) {
    return static_cast<std::uint32_t>(0x10 + x * 4) << 16 | static_cast<std::uint32_t>(0x10 + y * 4) << 8 |
           0x55;
}

class GraphReadBackTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(GetParam())); }

    static std::uint32_t Rgb(const PIXELIMAGE& image, int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, 4);
        return value & test::kRgb;
    }
};

TEST_P(GraphReadBackTest, RectangleAcrossTilesReadsLikeOneTile) {
    for (int tileSize : {0, 16}) {
        SCOPED_TRACE(tileSize);
        settings_.maxTileSize = tileSize;
        const int graph = MakeGraph(32, 32, Named);
        ASSERT_NE(graph, -1);
        if (GetParam() != test::DrawBackend::Software) {
            EXPECT_EQ(GetGraphEntry(graph, 0)->tileCount, tileSize == 0 ? 1 : 4);
        }
        PIXELIMAGE image{};
        const INTRECT rect{10, 10, 20, 20};
        ASSERT_EQ(ReadGraphToPixelImage(graph, &image, &rect), 0);
        ASSERT_EQ(image.width, 10);
        ASSERT_EQ(image.height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) EXPECT_EQ(Rgb(image, x, y), Named(10 + x, 10 + y)) << x << "," << y;
        }
        FreePixelImage(&image);
    }
}

TEST_P(GraphReadBackTest, WholeGraphAndRefusals) {
    const int graph = MakeGraph(12, 6, Named);
    ASSERT_NE(graph, -1);
    PIXELIMAGE image{};
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, nullptr), 0);
    EXPECT_EQ(image.width, 12);
    EXPECT_EQ(image.height, 6);
    EXPECT_EQ(Rgb(image, 11, 5), Named(11, 5));
    FreePixelImage(&image);
    const INTRECT outside{20, 20, 30, 30};
    EXPECT_EQ(ReadGraphToPixelImage(graph, &image, &outside), -1);
    EXPECT_EQ(ReadGraphToPixelImage(-1, &image, nullptr), -1);
}

TEST_P(GraphReadBackTest, GraphWiderThanTheScreenReadsBeyondTheScreenEdge) {
    const int graph = MakeGraph(700, 8, Named);
    ASSERT_NE(graph, -1);
    PIXELIMAGE image{};
    const INTRECT beyond{650, 0, 660, 8};
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, &beyond), 0);
    EXPECT_EQ(Rgb(image, 3, 2), Named(653, 2) & test::kRgb);
    FreePixelImage(&image);
}

INSTANTIATE_TEST_SUITE_P(Backends, GraphReadBackTest,
                         ::testing::Values(test::DrawBackend::FakeDevice, test::DrawBackend::Software),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "FakeDevice";
                         });

}  // namespace
}  // namespace vorna
