// Copies of screen rectangles into graphs: a rectangle lands at its destination, and one whose
// destination does not lie wholly inside the graph (to any side, however far) is refused before a pixel
// is written, in the software renderer and on the OpenGL device alike.
#include "draw_test_support.h"

#include <climits>

#include "graphics/draw/graph_read_back.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr std::uint32_t kScreenColor = 0x2080C0;
constexpr std::uint32_t kGraphColor = 0x00FF00;
constexpr int kGraphSize = 16;
constexpr int kCopySize = 10;

class ScreenCopyTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(GetParam()));
        FillScreen(kScreenColor);
        graph_ = MakeSolidGraph(kGraphSize, kGraphSize, kGraphColor);
        ASSERT_NE(graph_, -1);
    }

    // Pixels of the graph that show the screen's colour.
    int CountCopiedPixels() const {
        PIXELIMAGE image{};
        if (ReadGraphToPixelImage(graph_, &image, nullptr) != 0) return -1;
        int copied = 0;
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch);
            for (int x = 0; x < image.width; ++x) copied += (row[x] & test::kRgb) == kScreenColor ? 1 : 0;
        }
        FreePixelImage(&image);
        return copied;
    }

    int graph_ = -1;
};

TEST_P(ScreenCopyTest, RectangleLandsAtItsDestination) {
    ASSERT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, 0, 0, kCopySize, kCopySize, 6, 6, graph_), 0);
    EXPECT_EQ(CountCopiedPixels(), kCopySize * kCopySize);
}

TEST_P(ScreenCopyTest, DestinationOutsideTheGraphIsRefused) {
    struct Destination {
        int x;
        int y;
    };
    const Destination refused[] = {
        {0, -1},
        {-1, 0},
        {-kCopySize, -kCopySize},
        {7, 0},
        {0, 7},
        {INT_MIN, 0},
        {0, INT_MIN},
        {INT_MIN, INT_MIN},
        {INT_MAX, 0},
        {0, INT_MAX},
        {INT_MAX - kCopySize + 1, 0},
        {-INT_MAX, INT_MAX},
    };
    for (const Destination& to : refused) {
        SCOPED_TRACE(::testing::Message() << "destination " << to.x << ", " << to.y);
        EXPECT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, 0, 0, kCopySize, kCopySize, to.x, to.y, graph_), -1);
    }
    EXPECT_EQ(CountCopiedPixels(), 0);
}

TEST_P(ScreenCopyTest, SourceRectangleBeyondTheScreenIsRefused) {
    struct Rect {
        int x1, y1, x2, y2;
    };
    const Rect refused[] = {
        {-1, 0, 9, 10}, {0, 0, 641, 10}, {INT_MIN, 0, 10, 10}, {0, INT_MIN, 10, 10}, {0, 0, INT_MAX, 10},
    };
    for (const Rect& r : refused) {
        SCOPED_TRACE(::testing::Message() << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2);
        EXPECT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, r.x1, r.y1, r.x2, r.y2, 0, 0, graph_), -1);
        // The graph's size is compared with the rectangle's, which a far corner would overflow.
        EXPECT_EQ(CaptureScreenToGraph(r.x1, r.y1, r.x2, r.y2, graph_), -1);
    }
    // Corners whose difference wraps round to the graph's width.
    EXPECT_EQ(
        CaptureScreenToGraph(INT_MAX - kGraphSize / 2 + 1, 0, INT_MIN + kGraphSize / 2, kGraphSize, graph_),
        -1);
    EXPECT_EQ(CountCopiedPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenCopyTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
