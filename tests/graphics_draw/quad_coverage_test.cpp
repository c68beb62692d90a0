// Turned four-corner draws in a blend, inside the screen and across each of its edges, drawn by the
// software renderer and by the OpenGL device: each touches every pixel of its quad once, and both touch
// the same pixels but for those sampled right on the quad's outline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSide = 64;
// Half the diagonal of the square and a pixel more: every pixel a quad can touch lies this close to its
// centre.
constexpr int kReach = 47;
constexpr std::uint32_t kRed = 0xFF0000;
// A sample point this close to the outline lies on it (corners and sample points are whole pixels).
constexpr double kOutlineTolerance = 1e-6;

struct QuadCase {
    std::string name;
    int blendMode;
    int blendParam;
    float x[4];  // public corners 1 to 4, whole pixels
    float y[4];
    int cx;  // the centre
    int cy;
};

// A kSide square turned by degrees about (cx, cy), its corners moved down to whole pixels so that both
// renderers see the same corners.
QuadCase Turned(int blendMode, int blendParam, const char* blendName, double degrees, int cx, int cy,
                const char* where) {
    QuadCase q{};
    std::ostringstream name;
    name << blendName << ", " << degrees << " degrees, " << where;
    q.name = name.str();
    q.blendMode = blendMode;
    q.blendParam = blendParam;
    q.cx = cx;
    q.cy = cy;
    const double angle = degrees * std::acos(-1.0) / 180.0;
    const double half = kSide / 2.0;
    const double ox[4] = {-half, half, half, -half};
    const double oy[4] = {-half, -half, half, half};
    for (int k = 0; k < 4; ++k) {
        q.x[k] = static_cast<float>(std::floor(cx + ox[k] * std::cos(angle) - oy[k] * std::sin(angle)));
        q.y[k] = static_cast<float>(std::floor(cy + ox[k] * std::sin(angle) + oy[k] * std::cos(angle)));
    }
    return q;
}

std::vector<QuadCase> Cases() {
    struct Where {
        const char* name;
        int cx;
        int cy;
    };
    const Where places[] = {{"inside", 320, 240},
                            {"across the left edge", 10, 240},
                            {"across the right edge", kScreenWidth - 10, 240},
                            {"across the top edge", 320, 10},
                            {"across the bottom edge", 320, kScreenHeight - 10}};
    std::vector<QuadCase> cases;
    for (const Where& at : places) {
        for (const double degrees : {0.0, 10.0, 30.0, 60.0}) {
            cases.push_back(Turned(BLENDING_ALPHA, 128, "alpha 128", degrees, at.cx, at.cy, at.name));
            cases.push_back(Turned(BLENDING_ADD, 64, "add 64", degrees, at.cx, at.cy, at.name));
        }
    }
    return cases;
}

// The pixels around a quad's centre that lie on the screen.
INTRECT Around(const QuadCase& c) {
    return INTRECT{std::max(c.cx - kReach, 0), std::max(c.cy - kReach, 0),
                   std::min(c.cx + kReach, kScreenWidth), std::min(c.cy + kReach, kScreenHeight)};
}

// Distance from the point (px, py) to the outline of the quad.
double DistanceToOutline(const QuadCase& c, double px, double py) {
    double nearest = 1e9;
    for (int k = 0; k < 4; ++k) {
        const double ax = c.x[k];
        const double ay = c.y[k];
        const double bx = c.x[(k + 1) % 4];
        const double by = c.y[(k + 1) % 4];
        const double lengthSquared = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        const double t =
            std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / lengthSquared, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))));
    }
    return nearest;
}

class QuadCoverageTest : public test::DrawTest {
  protected:
    // Each case drawn in red onto a black screen: the pixels around it as read back.
    std::vector<std::vector<std::uint32_t>> DrawCases() {
        const int red = MakeSolidGraph(kSide, kSide, kRed);
        std::vector<std::vector<std::uint32_t>> pictures;
        if (red == -1) {
            ADD_FAILURE() << "the graph was not made";
            return pictures;
        }
        for (const QuadCase& c : Cases()) {
            FillScreen(0);
            EXPECT_EQ(SetBlendingMode(c.blendMode, c.blendParam), 0);
            EXPECT_EQ(DrawGraphQuadF(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3], red, 0),
                      0);
            EXPECT_EQ(SetBlendingMode(BLENDING_OPAQUE, 255), 0);
            pictures.push_back(ReadScreen(Around(c)));
        }
        return pictures;
    }
};

// Pixels of the picture that are neither black nor the colour most of the others show, that of a pixel
// drawn once.
int PixelsNotDrawnOnce(const std::vector<std::uint32_t>& picture) {
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t pixel : picture) {
        if (pixel != 0) ++counts[pixel];
    }
    int most = 0;
    int drawn = 0;
    for (const auto& [color, count] : counts) {
        most = std::max(most, count);
        drawn += count;
    }
    return drawn - most;
}

TEST_F(QuadCoverageTest, SoftwareAndDeviceDrawEachPixelOfATurnedQuadOnce) {
    ASSERT_TRUE(Start(test::DrawBackend::Software));
    const std::vector<std::vector<std::uint32_t>> software = DrawCases();
    Stop();
    ASSERT_TRUE(Start(test::DrawBackend::GlDevice));
    const std::vector<std::vector<std::uint32_t>> device = DrawCases();
    const std::vector<QuadCase> cases = Cases();
    ASSERT_EQ(software.size(), cases.size());
    ASSERT_EQ(device.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QuadCase& c = cases[i];
        EXPECT_EQ(PixelsNotDrawnOnce(software[i]), 0) << c.name << ": software";
        EXPECT_EQ(PixelsNotDrawnOnce(device[i]), 0) << c.name << ": device";
        // Both renderers sample pixel (x, y) at the point (x, y) of the corners' plane. Where they differ,
        // that point lies on the outline, where their rules for an edge through a sample part.
        const INTRECT area = Around(c);
        const int width = area.right - area.left;
        int covered = 0;
        int differ = 0;
        int offOutline = 0;
        for (std::size_t p = 0; p < software[i].size(); ++p) {
            const bool bySoftware = software[i][p] != 0;
            covered += bySoftware;
            if (bySoftware == (device[i][p] != 0)) continue;
            ++differ;
            const double x = area.left + static_cast<int>(p) % width;
            const double y = area.top + static_cast<int>(p) / width;
            offOutline += DistanceToOutline(c, x, y) > kOutlineTolerance;
        }
        EXPECT_EQ(offOutline, 0) << c.name << ": " << covered << " pixels drawn in software, " << differ
                                 << " drawn by one renderer only";
    }
}

}  // namespace
}  // namespace vorna
