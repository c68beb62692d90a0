// Which pixels a four-corner draw touches and how often: rotated and mirrored quads, inside the image and
// across each of its edges, draw every pixel once in any blend; a quad across the top or left edge draws
// what it draws when it lies inside; and inside the image the opaque picture is that of its two triangles
// drawn one after the other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "soft_fixture.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_triangle.h"

namespace {

using softtest::ApplyState;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;
using vorna::SOFTVERTEX;

constexpr std::uint32_t kOff = 0xFFFFFF;
constexpr int kImageWidth = 160;
constexpr int kImageHeight = 120;
constexpr int kSide = 64;

// The public corners 1 to 4 (top left, top right, bottom right, bottom left of the graph) as floats.
struct QuadCorners {
    float x[4];
    float y[4];
};

// A side x side square turned by degrees about (cx, cy); mirrored swaps its left and right corners.
QuadCorners TurnedSquare(double degrees, double cx, double cy, bool mirrored = false) {
    const double angle = degrees * std::acos(-1.0) / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double half = kSide / 2.0;
    const double ox[4] = {-half, half, half, -half};
    const double oy[4] = {-half, -half, half, half};
    QuadCorners q{};
    for (int k = 0; k < 4; ++k) {
        const int from = mirrored ? (k ^ 1) : k;
        q.x[k] = static_cast<float>(cx + ox[from] * c - oy[from] * s);
        q.y[k] = static_cast<float>(cy + ox[from] * s + oy[from] * c);
    }
    return q;
}

// Drawn as the public four-corner draw hands its corners over: 1, 2, 4, 3.
void DrawQuad(TestImage& dest, TestImage& src, const QuadCorners& q) {
    vorna::MapMemImgQuadToTargetF(dest.view(), src.view(), q.x[0], q.y[0], q.x[1], q.y[1], q.x[3], q.y[3],
                                  q.x[2], q.y[2], 0, nullptr);
}

std::uint32_t PixelOf(TestImage& image, int family, int x, int y) {
    return family == MEMIMG_XRGB8888 ? image.Get32(x, y) : image.Get16(x, y);
}

struct Blend {
    const char* name;
    int mode;
    int param;
};

struct Placement {
    const char* name;
    double cx;
    double cy;
};

class SoftQuadCoverageTest : public testing::Test {
  protected:
    void SetUp() override { vorna::BuildMemImgTables(); }
};

// One pixel of the colour blended once onto black: a one-row quad draws each of its pixels once.
std::uint32_t BlendedOnce(int family, std::uint32_t color, const Blend& blend) {
    TestImage dest(1, 1, family, false, false, true);
    dest.FillWith(0);
    TestImage src(1, 1, family, false, false, false);
    src.FillWith(color);
    ApplyState(blend.mode, blend.param, kOff, INTRECT{0, 0, 1, 1}, false);
    vorna::MapMemImgQuadToTarget(dest.view(), src.view(), 0, 0, 1, 0, 0, 1, 1, 1, 0, nullptr);
    return PixelOf(dest, family, 0, 0);
}

// The quad drawn onto black, opaque and in the blend: the pixels the opaque draw covers, the blended
// pixels that show another colour than once, and the covered pixels the blend left black.
struct Tally {
    int drawn = 0;
    int notOnce = 0;
    int missed = 0;
};

Tally TallyBlend(int family, TestImage& src, const Blend& blend, std::uint32_t once, const QuadCorners& q) {
    const INTRECT whole{0, 0, kImageWidth, kImageHeight};
    TestImage opaque(kImageWidth, kImageHeight, family, false, false, true);
    opaque.FillWith(0);
    ApplyState(0, 255, kOff, whole, false);
    DrawQuad(opaque, src, q);
    TestImage blended(kImageWidth, kImageHeight, family, false, false, true);
    blended.FillWith(0);
    ApplyState(blend.mode, blend.param, kOff, whole, false);
    DrawQuad(blended, src, q);
    Tally t;
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            const std::uint32_t value = PixelOf(blended, family, x, y);
            const bool covered = PixelOf(opaque, family, x, y) != 0;
            t.drawn += covered;
            t.notOnce += value != 0 && value != once;
            t.missed += covered && value == 0;
        }
    }
    return t;
}

TEST_F(SoftQuadCoverageTest, EveryPixelIsBlendedOnce) {
    const Blend blends[] = {{"alpha 128", 1, 128}, {"add 64", 2, 64}};
    const Placement placements[] = {{"inside", 80, 60},
                                    {"across the left edge", 10, 60},
                                    {"across the right edge", 150, 60},
                                    {"across the top edge", 80, 10},
                                    {"across the bottom edge", 80, 110}};
    const double angles[] = {0, 10, 30, 45, 60, 135, 200, 290};
    for (const int family : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        const std::uint32_t red = family == MEMIMG_XRGB8888 ? 0xFF0000 : 0xF800;
        TestImage src(kSide, kSide, family, false, false, false);
        src.FillWith(red);
        for (const Blend& blend : blends) {
            const std::uint32_t once = BlendedOnce(family, red, blend);
            for (const Placement& at : placements) {
                for (const double degrees : angles) {
                    for (const bool mirrored : {false, true}) {
                        const Tally t = TallyBlend(family, src, blend, once,
                                                   TurnedSquare(degrees, at.cx, at.cy, mirrored));
                        EXPECT_TRUE(t.drawn > 0 && t.notOnce == 0 && t.missed == 0)
                            << (family == MEMIMG_XRGB8888 ? "32-bit " : "16-bit ") << blend.name << ", "
                            << at.name << ", " << degrees << " degrees" << (mirrored ? ", mirrored" : "")
                            << ": " << t.drawn << " pixels, " << t.notOnce << " not blended once, "
                            << t.missed << " missed";
                    }
                }
            }
        }
    }
}

// A source whose every texel differs, so that a picture shows which texel went where.
void FillWithNames(TestImage& image, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.Set32(x, y, static_cast<std::uint32_t>(0x800000 | y << 8 | x));
    }
}

// Shapes drawn at (dx, dy) and, shifted by (kShift, kShift), inside a larger image: the first picture must
// be the second's from (kShift, kShift) on, whether the shape crosses the top or the left edge or not.
TEST_F(SoftQuadCoverageTest, AShapeAcrossTheTopOrLeftEdgeDrawsWhatItDrawsInside) {
    constexpr int kShift = 80;
    constexpr int kWidth = 100;
    constexpr int kHeight = 90;
    struct Offset {
        const char* name;
        int dx;
        int dy;
    };
    const Offset offsets[] = {{"inside", 40, 40},
                              {"across the top", 40, -3},
                              {"across the left", -3, 40},
                              {"across both", -17, -29},
                              {"far above", 40, -33}};
    TestImage named(kSide, kSide, MEMIMG_XRGB8888, false, false, false);
    FillWithNames(named, kSide, kSide);
    const auto compare = [&](const std::string& what, int dx, int dy, const auto& draw) {
        TestImage at(kWidth, kHeight, MEMIMG_XRGB8888, false, false, true);
        at.FillWith(0);
        ApplyState(2, 255, kOff, INTRECT{0, 0, kWidth, kHeight}, false);
        draw(at, dx, dy);
        TestImage inside(kWidth + kShift, kHeight + kShift, MEMIMG_XRGB8888, false, false, true);
        inside.FillWith(0);
        ApplyState(2, 255, kOff, INTRECT{0, 0, kWidth + kShift, kHeight + kShift}, false);
        draw(inside, dx + kShift, dy + kShift);
        int differ = 0;
        std::ostringstream first;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (at.Get32(x, y) == inside.Get32(x + kShift, y + kShift)) continue;
                if (differ++ == 0) first << " (first at " << x << "," << y << ")";
            }
        }
        EXPECT_EQ(differ, 0) << what << ": " << differ << " pixels differ" << first.str();
    };
    for (const Offset& o : offsets) {
        for (const double degrees : {0.0, 10.0, 30.0, 60.0, 135.0}) {
            std::ostringstream what;
            what << "quad " << degrees << " degrees " << o.name;
            const QuadCorners q = TurnedSquare(degrees, 30, 30);
            compare(what.str(), o.dx, o.dy, [&](TestImage& dest, int dx, int dy) {
                const auto x = [&](int k) { return static_cast<int>(std::floor(q.x[k])) + dx; };
                const auto y = [&](int k) { return static_cast<int>(std::floor(q.y[k])) + dy; };
                vorna::MapMemImgQuadToTarget(dest.view(), named.view(), x(0), y(0), x(1), y(1), x(3), y(3),
                                             x(2), y(2), 0, nullptr);
            });
        }
        // Lone flat triangles: the middle corner on the left, on the right, and flat tops and bottoms.
        const std::vector<std::vector<SOFTVERTEX>> triangles = {
            {{20, 0, 0, 0}, {0, 30, 0, 0}, {40, 60, 0, 0}},
            {{20, 0, 0, 0}, {50, 30, 0, 0}, {0, 60, 0, 0}},
            {{0, 0, 0, 0}, {50, 0, 0, 0}, {10, 40, 0, 0}},
            {{25, 0, 0, 0}, {0, 45, 0, 0}, {50, 45, 0, 0}}};
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            std::ostringstream what;
            what << "flat triangle " << i << " " << o.name;
            compare(what.str(), o.dx, o.dy, [&](TestImage& dest, int dx, int dy) {
                std::vector<SOFTVERTEX> corners = triangles[i];
                for (SOFTVERTEX& v : corners) {
                    v.x += dx;
                    v.y += dy;
                }
                vorna::RasterizeTriangleMemImg(dest.view(), nullptr, corners.data(), 0, nullptr, 1);
            });
        }
    }
}

// Inside the image, the opaque four-corner draw of a source without alpha shows what its two triangles
// show when drawn one after the other, for any four corners: turned, mirrored, uneven, folded.
TEST_F(SoftQuadCoverageTest, OpaquePictureInsideTheImageIsThatOfItsTwoTriangles) {
    std::mt19937 rng(5);
    const auto randomIn = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kRounds = 400;
    // Large enough for a turned square about a centre 46 to 54 pixels from its sides.
    constexpr int kImage = 100;
    for (int round = 0; round < kRounds; ++round) {
        const int family = round % 2 == 0 ? MEMIMG_XRGB8888 : MEMIMG_RGB565;
        const int w = randomIn(1, 40);
        const int h = randomIn(1, 40);
        TestImage src(w, h, family, false, false, false);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto word = static_cast<std::uint32_t>(rng()) | 0x10101;
                family == MEMIMG_XRGB8888 ? src.Set32(x, y, word & 0xFFFFFF) : src.Set16(x, y, word & 0xFFFF);
            }
        }
        SOFTVERTEX corners[4];
        if (round % 3 == 0) {
            for (SOFTVERTEX& v : corners)
                v = SOFTVERTEX{randomIn(0, kImage - 1), randomIn(0, kImage - 1), 0, 0};
        } else {
            const QuadCorners q =
                TurnedSquare(randomIn(0, 359), randomIn(46, 54), randomIn(46, 54), round % 3 == 2);
            const int order[4] = {0, 1, 3, 2};
            for (int k = 0; k < 4; ++k)
                corners[k] =
                    SOFTVERTEX{static_cast<int>(q.x[order[k]]), static_cast<int>(q.y[order[k]]), 0, 0};
        }
        const int texels[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        for (int k = 0; k < 4; ++k) {
            corners[k].u = texels[k][0];
            corners[k].v = texels[k][1];
        }
        TestImage quad(kImage, kImage, family, false, false, true);
        quad.FillWith(0);
        TestImage halves(kImage, kImage, family, false, false, true);
        halves.CopyBytesFrom(quad);
        ApplyState(0, 255, kOff, INTRECT{0, 0, kImage, kImage}, false);
        vorna::MapMemImgQuadToTarget(quad.view(), src.view(), corners[0].x, corners[0].y, corners[1].x,
                                     corners[1].y, corners[2].x, corners[2].y, corners[3].x, corners[3].y, 0,
                                     nullptr);
        vorna::RasterizeTriangleMemImg(halves.view(), src.view(), corners, 0, nullptr, 0);
        vorna::RasterizeTriangleMemImg(halves.view(), src.view(), corners + 1, 0, nullptr, 0);
        std::ostringstream shape;
        for (const SOFTVERTEX& v : corners) shape << "(" << v.x << "," << v.y << ") ";
        EXPECT_TRUE(quad.SameBytes(halves)) << shape.str() << w << "x" << h << " family " << family;
    }
}

}  // namespace
