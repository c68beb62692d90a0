// The blit frame's refusals and its arithmetic at the edges of the int range, the choice of the run-table
// path, and the lines' promise to stay inside the clip rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "soft_fixture.h"
#include "softrender/blit_frame.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_fill.h"
#include "softrender/soft_line.h"

namespace {

using softtest::ApplyState;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_CHANNEL8;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

// The lookup tables are built before each test. This fixture never touches the MMX flag, which
// stays off in every draw here.
class SoftFrameTest : public testing::Test {
  protected:
    void SetUp() override { vorna::BuildMemImgTables(); }
};

TEST_F(SoftFrameTest, RefusesMismatchedFormatsAndUnusableDestinations) {
    // With fillsRefused set, a fill and a line are also tried on the destination. For mismatched
    // formats only the blit is tried, because the destination itself can take fills.
    struct Case {
        const char* name;
        int destFormat;
        bool destAlpha;
        bool destPalette;
        int srcFormat;
        bool fillsRefused;
    };
    const Case cases[] = {
        {"formats differ", MEMIMG_XRGB8888, false, false, MEMIMG_RGB565, false},
        {"channel images", MEMIMG_CHANNEL8, false, false, MEMIMG_CHANNEL8, true},
        {"destination with alpha", MEMIMG_XRGB8888, true, false, MEMIMG_XRGB8888, true},
        {"palette destination", MEMIMG_XRGB8888, false, true, MEMIMG_XRGB8888, true},
    };
    for (const Case& c : cases) {
        TestImage dest(4, 2, c.destFormat, c.destPalette, c.destAlpha, true);
        dest.FillWith(0);
        TestImage before(4, 2, c.destFormat, c.destPalette, c.destAlpha, true);
        before.CopyBytesFrom(dest);
        TestImage src(4, 2, c.srcFormat, false, false, false);
        src.FillWith(0x5555);
        // The mode is 0, the parameter 255, the bright colour 0xFFFFFF and the clip the whole
        // image, so any change to the destination would come from the draw being accepted.
        ApplyState(0, 255, 0xFFFFFF, INTRECT{0, 0, 4, 2}, false);
        vorna::BlendBlitMemImg(dest.view(), src.view(), 0, 0, 0, nullptr);
        if (c.fillsRefused) {
            vorna::FillRectMemImg(dest.view(), nullptr, 0x5555);
            vorna::PlotLineMemImg(dest.view(), 0, 0, 4, 0, 0x5555);
        }
        // before was copied before any draw, so equal bytes mean every call left the destination
        // untouched.
        EXPECT_TRUE(dest.SameBytes(before)) << c.name;
    }
}

TEST_F(SoftFrameTest, RefusesABlendGraphSmallerThanTheSource) {
    // Each graph is one column or one row short of the 4x2 source.
    for (const auto& [gw, gh] : {std::pair{3, 2}, std::pair{4, 1}}) {
        TestImage dest(4, 2, MEMIMG_XRGB8888, false, false, true);
        dest.FillWith(0);
        TestImage src(4, 2, MEMIMG_XRGB8888, false, false, false);
        src.FillWith(0xFFFFFF);
        TestImage graph(gw, gh, MEMIMG_CHANNEL8, false, false, false);
        graph.FillWith(0xFF);
        ApplyState(0, 255, 0xFFFFFF, INTRECT{0, 0, 4, 2}, false);
        vorna::BuildBlendGraphRamp(128, 255);
        vorna::BlendBlitMemImg(dest.view(), src.view(), 0, 0, 0, graph.view());
        // Pixel (3,1) lies outside both short graphs: the 3x2 graph lacks column 3 and the 4x1
        // graph lacks row 1. It staying 0 under a white source shows the blit drew nothing there.
        EXPECT_EQ(0u, dest.Get32(3, 1)) << gw << "x" << gh;
    }
}

// Positions near the ends of the int range: the far edges are formed in 64 bits, so nothing wraps into
// the clip rectangle and the visible part is found exactly.
TEST_F(SoftFrameTest, PositionsAtTheEndsOfTheIntRange) {
    struct Case {
        int x;
        int y;
        bool draws;
    };
    // With x = INT_MAX - 1 and a source 5 wide, the far edge is INT_MAX + 4, far right of the
    // clip, whereas in 32 bits it would wrap to INT_MIN + 3. The last case puts the 5x3 source at
    // (-3, -1), covering x -3..1 and y -1..1.
    const Case cases[] = {{INT_MAX - 1, 0, false},
                          {INT_MAX, INT_MAX, false},
                          {INT_MIN, 0, false},
                          {0, INT_MIN + 1, false},
                          {-3, -1, true}};
    for (const Case& c : cases) {
        TestImage dest(4, 2, MEMIMG_RGB565, false, false, true);
        dest.FillWith(0);
        TestImage src(5, 3, MEMIMG_RGB565, false, false, false);
        src.FillWith(0x1234);
        ApplyState(0, 255, 0xFFFFFF, INTRECT{0, 0, 4, 2}, false);
        vorna::BlendBlitMemImg(dest.view(), src.view(), c.x, c.y, 0, nullptr);
        // At (-3, -1) the visible part covers columns 0–1 and rows 0–1, so (0,0) and (1,1) change,
        // while column 2 lies beyond the source's right edge at x = 1.
        EXPECT_EQ(c.draws ? 0x1234u : 0u, dest.Get16(0, 0)) << c.x << "," << c.y;
        EXPECT_EQ(c.draws ? 0x1234u : 0u, dest.Get16(1, 1));
        EXPECT_EQ(0u, dest.Get16(2, 0));
    }
}

TEST_F(SoftFrameTest, RunTablePathOnlyForUnclippedWholeBodiesWithTransparencyOne) {
    vorna::MEMIMG body{};
    ASSERT_EQ(0, vorna::CreateMemImg(&body, 8, 4, -1, 0, MEMIMG_XRGB8888, 0, 0, 1, nullptr));
    // Only the flag is set and no table is built. Nothing is drawn here; TakesRunTablePath is only
    // asked for its decision.
    body.base->runTableValid = 1;
    vorna::MEMIMG cell{};
    // cell is the right half of the body, columns 4 to 7, and firstRows is rows 0 and 1 at full
    // width. Both share the body's base, so both see the flag.
    vorna::DeriveMemImgView(&cell, &body, 4, 0, 4, 4);
    vorna::MEMIMG firstRows{};
    vorna::DeriveMemImgView(&firstRows, &body, 0, 0, 8, 2);
    struct Case {
        const char* name;
        const vorna::MEMIMG* view;
        int transparency;
        int width;
        int height;
        bool runTable;
    };
    // width and height give the visible size of the draw. Only the full 8x4 body with transparency
    // 1 expects the run-table path.
    const Case cases[] = {
        {"whole body, unclipped", &body, 1, 8, 4, true},
        {"clipped by one column", &body, 1, 7, 4, false},
        {"clipped by one row", &body, 1, 8, 3, false},
        {"transparency 2", &body, 2, 8, 4, false},
        {"transparency 0", &body, 0, 8, 4, false},
        {"a cell of the body", &cell, 1, 4, 4, false},
        {"the body's first rows", &firstRows, 1, 8, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.runTable, vorna::TakesRunTablePath(*c.view, c.transparency, c.width, c.height)) << c.name;
    }
    // With the flag cleared, even the one case that took the path above must not take it.
    body.base->runTableValid = 0;
    EXPECT_FALSE(vorna::TakesRunTablePath(body, 1, 8, 4));
    // The views are released before the body they were derived from.
    vorna::ReleaseMemImg(&firstRows);
    vorna::ReleaseMemImg(&cell);
    vorna::ReleaseMemImg(&body);
}

// A view drawn onto another view of its own body gives what drawing a copy of that view gives: rows may
// overlap in any direction, and no pixel is read after the draw has written over it.
TEST_F(SoftFrameTest, BlitWithinOneBodyAsFromACopy) {
    constexpr int kWidth = 9, kHeight = 6;
    struct Case {
        const char* name;
        int format;
        int mode, param;
        int dx, dy;
    };
    const Case cases[] = {
        {"copy to the right", MEMIMG_XRGB8888, 0, 255, 2, 0},
        {"copy to the left", MEMIMG_XRGB8888, 0, 255, -2, 0},
        {"copy downwards", MEMIMG_XRGB8888, 0, 255, 0, 2},
        {"copy upwards", MEMIMG_RGB565, 0, 255, 0, -1},
        {"copy down and right", MEMIMG_RGB565, 0, 255, 3, 1},
        {"half blend down and right", MEMIMG_XRGB8888, 1, 128, 1, 1},
        {"add to the right", MEMIMG_RGB565, 2, 200, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(kWidth, kHeight, c.format, false, false, true);
        TestImage expected(kWidth, kHeight, c.format, false, false, true);
        TestImage copy(kWidth, kHeight, c.format, false, false, true);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Each pixel gets its own value, for example x = 0, y = 1 gives 0x102030 +
                // 0x0B0705 = 0x1B2735. The 16-bit images keep the low 16 bits of it.
                const auto value = static_cast<std::uint32_t>(0x102030 * (x + 1) + 0x0B0705 * y);
                for (TestImage* each : {&image, &expected, &copy}) {
                    if (c.format == MEMIMG_XRGB8888) {
                        each->Set32(x, y, value);
                    } else {
                        each->Set16(x, y, value & 0xFFFF);
                    }
                }
            }
        }
        // The part is the area that stays inside the image after the shift. For dx = -2 it starts
        // at column 2 and is 7 wide, drawn at column 0. For dx = 2 it starts at 0 and is drawn at
        // 2.
        const int left = std::max(0, -c.dx), top = std::max(0, -c.dy);
        const int width = kWidth - std::abs(c.dx), height = kHeight - std::abs(c.dy);
        vorna::MEMIMG part{};
        vorna::MEMIMG copiedPart{};
        vorna::DeriveMemImgView(&part, image.view(), left, top, width, height);
        vorna::DeriveMemImgView(&copiedPart, copy.view(), left, top, width, height);
        ApplyState(c.mode, c.param, 0xFFFFFF, INTRECT{0, 0, kWidth, kHeight}, false);
        // expected is drawn from a separate buffer holding the same pixels, so its reads can never
        // see the draw's own writes.
        vorna::BlendBlitMemImg(expected.view(), &copiedPart, left + c.dx, top + c.dy, 0, nullptr);
        // This draw reads from and writes to one body through overlapping rows, and it must give
        // the same bytes as the draw from the copy.
        vorna::BlendBlitMemImg(image.view(), &part, left + c.dx, top + c.dy, 0, nullptr);
        vorna::ReleaseMemImg(&part);
        vorna::ReleaseMemImg(&copiedPart);
        EXPECT_TRUE(image.SameBytes(expected));
    }
}

TEST_F(SoftFrameTest, BlendParameterOutsideAByteIsCutToIt) {
    TestImage dest(1, 1, MEMIMG_XRGB8888, false, false, true);
    dest.Set32(0, 0, 0);
    TestImage src(1, 1, MEMIMG_XRGB8888, false, false, false);
    src.Set32(0, 0, 0x102030);
    // A parameter of 1000 in mode 1 gives the source pixel unchanged, as 255 does.
    ApplyState(1, 1000, 0xFFFFFF, INTRECT{0, 0, 1, 1}, false);
    vorna::BlendBlitMemImg(dest.view(), src.view(), 0, 0, 0, nullptr);
    EXPECT_EQ(0x102030u, dest.Get32(0, 0));
    // A parameter of -5 in mode 2 leaves the pixel as it was even under a white fill, as 0 does.
    ApplyState(2, -5, 0xFFFFFF, INTRECT{0, 0, 1, 1}, false);
    vorna::FillRectMemImg(dest.view(), nullptr, 0xFFFFFF);
    EXPECT_EQ(0x102030u, dest.Get32(0, 0));
}

TEST_F(SoftFrameTest, SixteenBitFillColourIsCutToThePixel) {
    TestImage dest(3, 1, MEMIMG_RGB565, false, false, true);
    ApplyState(0, 255, 0xFFFFFF, INTRECT{0, 0, 3, 1}, false);
    // Only the low 16 bits of 0xABCD1234 reach each pixel.
    vorna::FillRectMemImg(dest.view(), nullptr, 0xABCD1234);
    EXPECT_EQ(0x1234u, dest.Get16(0, 0));
    EXPECT_EQ(0x1234u, dest.Get16(1, 0));
    EXPECT_EQ(0x1234u, dest.Get16(2, 0));
    ApplyState(4, 255, 0xFFFFFF, INTRECT{0, 0, 3, 1}, false);
    dest.FillWith(0xFFFF);
    // On a 0xFFFF background, the colour 0xFFFF0000 drawn in mode 4 leaves (0,0) at 0 once it is
    // cut to its low 16 bits.
    vorna::PlotLineMemImg(dest.view(), 0, 0, 1, 0, 0xFFFF0000);
    EXPECT_EQ(0u, dest.Get16(0, 0));
}

// Every segment whose end points lie on a grid around the clip rectangle draws only inside it, and
// exactly the pixels the line rule gives.
TEST_F(SoftFrameTest, LinesStayInsideTheClip) {
    constexpr int kWidth = 10;
    constexpr int kHeight = 8;
    const INTRECT clip{2, 2, 7, 6};
    const softref::State st = ApplyState(0, 255, 0xFFFFFF, clip, false);
    std::vector<int> xs;
    std::vector<int> ys;
    // The grid runs from -2 to width+1 and from -2 to height+1, plus INT_MIN and INT_MAX on both
    // axes. That gives 16 x values and 14 y values, or 50176 segments.
    for (int v = -2; v <= kWidth + 1; ++v) xs.push_back(v);
    for (int v = -2; v <= kHeight + 1; ++v) ys.push_back(v);
    for (int far : {INT_MIN, INT_MAX}) {
        xs.push_back(far);
        ys.push_back(far);
    }
    TestImage img(kWidth, kHeight, MEMIMG_XRGB8888, false, false, true);
    int failures = 0;
    for (int x1 : xs) {
        for (int y1 : ys) {
            for (int x2 : xs) {
                for (int y2 : ys) {
                    img.FillWith(0);
                    vorna::PlotLineMemImg(img.view(), x1, y1, x2, y2, 1);
                    std::vector<bool> expected(kWidth * kHeight, false);
                    // ASSERT_TRUE inside the callback returns from that one call only. A pixel
                    // outside the clip is still recorded as a failure, and the walk goes on.
                    softref::LinePixels(st, x1, y1, x2, y2, [&](int x, int y) {
                        ASSERT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom);
                        expected[y * kWidth + x] = true;
                    });
                    bool same = true;
                    for (int y = 0; y < kHeight; ++y) {
                        for (int x = 0; x < kWidth; ++x)
                            same = same && (img.Get32(x, y) != 0) == expected[y * kWidth + x];
                    }
                    // Only the first five differing segments are reported, but every one of them
                    // is counted for the check at the end.
                    if (!same && ++failures <= 5) {
                        ADD_FAILURE() << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
                    }
                }
            }
        }
    }
    EXPECT_EQ(0, failures);
}

}  // namespace
