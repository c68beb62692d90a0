// Properties of the stretched blit and the four-corner draw over many sizes and clips, and random
// coordinates up to the ends of the int range, which must never touch a byte outside the clip rectangle
// or read outside the source (the sanitizer build watches the reads: sources sit in buffers of exactly
// their size).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "soft_fixture.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_stretch.h"
#include "softrender/soft_triangle.h"

namespace {

using softtest::ApplyState;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

constexpr std::uint32_t kOff = 0xFFFFFF;
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

class SoftGeometryPropertiesTest : public testing::Test {
  protected:
    void SetUp() override { vorna::BuildMemImgTables(); }
    void TearDown() override { vorna::SetMemImgMmx(0); }

    int RandomIn(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::uint32_t RandomWord() { return static_cast<std::uint32_t>(rng_()); }

    // A coordinate anywhere: near the image, near the ends of the fixed-point range, or of the int range.
    int FarCoordinate(int size) {
        switch (RandomIn(0, 5)) {
            case 0:
                return RandomIn(INT_MIN, INT_MAX);
            case 1:
                return RandomIn(0, 1) == 0 ? RandomIn(INT_MIN, INT_MIN + 3) : RandomIn(INT_MAX - 3, INT_MAX);
            case 2:
                return RandomIn(-8194, -8190) * (RandomIn(0, 1) == 0 ? 1 : -1);
            case 3:
                return RandomIn(-70000, 70000);
            default:
                return RandomIn(-3, size + 3);
        }
    }

    std::mt19937 rng_{77};
};

// Destination column d of a row, counted from the rectangle's unclipped left edge, shows source column
// floor(d * 65536 / ratio), from the right when mirrored, whatever part of the row the clip leaves.
TEST_F(SoftGeometryPropertiesTest, StretchColumnsFollowTheRatioWhateverTheClip) {
    constexpr int kLeft = 2;
    for (const int family : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        for (int srcW = 1; srcW <= 12; ++srcW) {
            TestImage src(srcW, 1, family, false, false, false);
            for (int i = 0; i < srcW; ++i) {
                if (family == MEMIMG_XRGB8888) {
                    src.Set32(i, 0, static_cast<std::uint32_t>(i));
                } else {
                    src.Set16(i, 0, static_cast<std::uint32_t>(i));
                }
            }
            for (int dstW = 1; dstW <= 40; ++dstW) {
                const std::int64_t ratio = (std::int64_t{dstW} << 16) / srcW;
                for (const bool mirrored : {false, true}) {
                    const int width = dstW + 2 * kLeft;
                    TestImage dest(width, 1, family, false, false, true);
                    const INTRECT rect =
                        mirrored ? INTRECT{kLeft + dstW, 0, kLeft, 1} : INTRECT{kLeft, 0, kLeft + dstW, 1};
                    for (int clipLeft = 0; clipLeft <= width; clipLeft += 3) {
                        for (int clipRight = clipLeft; clipRight <= width; clipRight += 2) {
                            dest.FillWith(kUntouched);
                            ApplyState(0, 255, kOff, INTRECT{clipLeft, 0, clipRight, 1}, false);
                            vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &rect, 0, nullptr);
                            for (int x = 0; x < width; ++x) {
                                const std::int64_t d = x - kLeft;
                                const bool drawn = d >= 0 && d < dstW && x >= clipLeft && x < clipRight;
                                std::int64_t expected =
                                    family == MEMIMG_XRGB8888 ? kUntouched : kUntouched & 0xFFFF;
                                if (drawn) {
                                    const std::int64_t column = d * 65536 / ratio;
                                    expected = mirrored ? srcW - 1 - column : column;
                                }
                                const std::uint32_t actual =
                                    family == MEMIMG_XRGB8888 ? dest.Get32(x, 0) : dest.Get16(x, 0);
                                ASSERT_EQ(expected, actual)
                                    << "family " << family << " " << srcW << " into " << dstW << " mirrored "
                                    << mirrored << " clip " << clipLeft << ".." << clipRight << " x " << x;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Beyond the 16.16 range a source column past the source's end is never shown: 131073 columns into 4
// give a ratio of 1, so the fourth pixel would show column 196608.
TEST_F(SoftGeometryPropertiesTest, StretchBeyondTheFixedRangeStaysInsideTheSource) {
    constexpr int kWide = 131073;
    TestImage src(kWide, 1, MEMIMG_XRGB8888, false, false, false);
    for (int i = 0; i < kWide; ++i) src.Set32(i, 0, static_cast<std::uint32_t>(i));
    TestImage dest(6, 1, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(kUntouched);
    ApplyState(0, 255, kOff, INTRECT{0, 0, 6, 1}, false);
    const INTRECT rect{0, 0, 4, 1};
    vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &rect, 0, nullptr);
    EXPECT_EQ(0u, dest.Get32(0, 0));
    EXPECT_EQ(65536u, dest.Get32(1, 0));
    EXPECT_EQ(131072u, dest.Get32(2, 0));
    EXPECT_EQ(kUntouched, dest.Get32(3, 0));
    // Two columns give a ratio of 0: nothing is drawn.
    const INTRECT narrow{0, 0, 2, 1};
    vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &narrow, 0, nullptr);
    EXPECT_EQ(65536u, dest.Get32(1, 0));
}

// A quad at the image's own size covers exactly its w x h pixels, each once, and in the opaque mode
// draws what the blit draws.
TEST_F(SoftGeometryPropertiesTest, NaturalSizeQuadCoversItsRectangleAndEqualsTheBlit) {
    for (int w = 1; w <= 9; ++w) {
        for (int h = 1; h <= 9; ++h) {
            for (const int family : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
                const int x0 = RandomIn(0, 3);
                const int y0 = RandomIn(0, 3);
                const int width = w + 5;
                const int height = h + 5;
                TestImage src(w, h, family, false, false, false);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        if (family == MEMIMG_XRGB8888) {
                            src.Set32(x, y, RandomWord());
                        } else {
                            src.Set16(x, y, RandomWord() & 0xFFFF);
                        }
                    }
                }
                TestImage quad(width, height, family, false, false, true);
                quad.FillWith(0x1234);
                TestImage blit(width, height, family, false, false, true);
                blit.CopyBytesFrom(quad);
                ApplyState(0, 255, kOff, INTRECT{0, 0, width, height}, false);
                vorna::MapMemImgQuadToTarget(quad.view(), src.view(), x0, y0, x0 + w, y0, x0, y0 + h, x0 + w,
                                             y0 + h, 0, nullptr);
                vorna::BlendBlitMemImg(blit.view(), src.view(), x0, y0, 0, nullptr);
                EXPECT_TRUE(quad.SameBytes(blit)) << w << "x" << h << " family " << family;
            }

            TestImage ones(w, h, MEMIMG_XRGB8888, false, false, false);
            ones.FillWith(1);
            TestImage counts(w + 4, h + 4, MEMIMG_XRGB8888, false, false, true);
            counts.FillWith(0);
            ApplyState(2, 255, kOff, INTRECT{0, 0, w + 4, h + 4}, false);
            vorna::MapMemImgQuadToTarget(counts.view(), ones.view(), 2, 2, 2 + w, 2, 2, 2 + h, 2 + w, 2 + h,
                                         0, nullptr);
            for (int y = 0; y < h + 4; ++y) {
                for (int x = 0; x < w + 4; ++x) {
                    const bool inside = x >= 2 && x < 2 + w && y >= 2 && y < 2 + h;
                    EXPECT_EQ(inside ? 1u : 0u, counts.Get32(x, y))
                        << w << "x" << h << " at " << x << "," << y;
                }
            }
        }
    }
}

// Random triangles and stretched rectangles with coordinates up to the ends of the int range: nothing
// outside the clip rectangle changes, guard bands included, and (under the sanitizers) nothing is read
// outside the source or the blend graph.
TEST_F(SoftGeometryPropertiesTest, FarCoordinatesStayInsideTheClip) {
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round) {
        const int family = RandomIn(0, 1) == 0 ? MEMIMG_XRGB8888 : MEMIMG_RGB565;
        const bool palette = RandomIn(0, 3) == 0;
        const bool alpha = !palette && RandomIn(0, 2) == 0;
        const int dw = RandomIn(1, 12);
        const int dh = RandomIn(1, 9);
        const int sw = RandomIn(0, 6);
        const int sh = RandomIn(0, 5);
        TestImage dest(dw, dh, family, false, false, true);
        dest.FillWith(kUntouched);
        TestImage before(dw, dh, family, false, false, true);
        TestImage src(sw, sh, family, palette, alpha, false, RandomWord() & 0xFF);
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                std::uint8_t* p = src.At(x, y);
                for (int b = 0; b < softtest::PixelBytes(family, palette, alpha); ++b)
                    p[b] = static_cast<std::uint8_t>(RandomWord());
            }
        }
        TestImage graph(sw, sh, vorna::MEMIMG_CHANNEL8, false, false, false);
        const bool withGraph = RandomIn(0, 2) == 0;
        const INTRECT clip{RandomIn(0, dw - 1), RandomIn(0, dh - 1), dw, dh};
        const int modes[] = {0, 1, 2, 3, 4, 10, 11};
        ApplyState(modes[RandomIn(0, 6)], RandomIn(0, 255), RandomIn(0, 1) == 0 ? kOff : RandomWord(), clip,
                   RandomIn(0, 1) == 0);
        before.CopyBytesFrom(dest);
        if (RandomIn(0, 1) == 0) {
            vorna::SOFTVERTEX corners[3];
            for (vorna::SOFTVERTEX& v : corners) {
                v = vorna::SOFTVERTEX{FarCoordinate(dw), FarCoordinate(dh), FarCoordinate(sw),
                                      FarCoordinate(sh)};
            }
            vorna::RasterizeTriangleMemImg(dest.view(), RandomIn(0, 3) == 0 ? nullptr : src.view(), corners,
                                           RandomIn(0, 1), withGraph ? graph.view() : nullptr, RandomWord());
        } else {
            const INTRECT rect{FarCoordinate(dw), FarCoordinate(dh), FarCoordinate(dw), FarCoordinate(dh)};
            vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &rect, RandomIn(0, 1),
                                          withGraph ? graph.view() : nullptr);
        }
        // Untouched outside the clip: compare every byte of both buffers outside the clip's pixels.
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                if (x >= clip.left && y >= clip.top) continue;
                const std::uint8_t* a = dest.At(x, y);
                const std::uint8_t* b = before.At(x, y);
                ASSERT_EQ(0, std::memcmp(a, b, family == MEMIMG_XRGB8888 ? 4 : 2)) << "round " << round;
            }
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(softtest::kGuardBytes); ++i) {
            ASSERT_EQ(softtest::kGuardByte, dest.bytes()[i]) << "round " << round;
            ASSERT_EQ(softtest::kGuardByte, dest.bytes()[dest.size() - 1 - i]) << "round " << round;
        }
        for (int y = 0; y < dh; ++y) {
            const std::uint8_t* padding = dest.At(dw, y);
            for (int i = 0; i < softtest::kRowPadding; ++i)
                ASSERT_EQ(softtest::kGuardByte, padding[i]) << "round " << round;
        }
    }
}

}  // namespace
