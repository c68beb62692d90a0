// The two colour conversions: the Theora road's video-range tables and the media-graph renderer's six
// full-range sample converters, with odd sizes read only within their samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "movie/convert/sample_converters.h"
#include "movie/convert/yuv_tables.h"
#include "movie_test_support.h"

namespace vorna {
namespace {

// Two conversion paths are checked against references. ConvertedColor, from the shared support,
// runs the Theora tables on one flat colour, and FullRange computes the fixed-point full-range
// formula for one pixel. TableCase pairs a YUV colour with the RGB expected for the table's edge
// cases. For the six sample converters, Layout names each converter, its sample-size function and
// a locate function that gives where a pixel's Y, U and V bytes lie. The layout test allocates
// exactly that size on the heap, converts, and compares every pixel with FullRange applied to the
// located bytes.
struct TableCase {
    const char* name;
    test::YuvColor yuv;
    std::uint32_t rgb;
};

TEST(YuvTables, ConvertVideoRangeWithTruncationAndClamping) {
    // Video range puts black at Y 16 and white at Y 235. The tables scale and truncate, so 235
    // falls one short of 255, and values past either end clamp rather than wrap.
    const TableCase cases[] = {
        {"black", {16, 128, 128}, 0x000000},
        {"white truncates to 254", {235, 128, 128}, 0xFEFEFE},
        {"red and blue clamp", {255, 128, 255}, 0xFFAEFF},
        {"below black clamps", {0, 128, 128}, 0x000000},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t pixel = test::ConvertedColor(c.yuv);
        // The conversion must write 0xFF into the alpha byte, so only the colour bits come from
        // the cases.
        EXPECT_EQ(pixel, 0xFF000000u | c.rgb);
    }
}

// A picture whose every pixel differs, converted once by blocks and once through an odd offset, must agree
// with the per-pixel formula of the tables.
TEST(YuvTables, OddSizesAndOffsetsConvertEveryPixelFromItsOwnSamples) {
    // ConvertYuvPlanesToXrgb below relies on the tables, so they are built before it runs.
    BuildYuvToRgbTables();
    constexpr int kCoded = 8;
    // The luma plane is 8x8 and the chroma planes are 4x4, so each chroma sample covers a 2x2
    // block.
    std::vector<std::uint8_t> luma(kCoded * kCoded), u(kCoded * kCoded / 4), v(kCoded * kCoded / 4);
    // The largest values are 20 + 63*3 = 209 and 40 + 15*11 = 205, and the smallest v is 200 -
    // 15*9 = 65, so no value wraps and every sample within a plane differs.
    for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<std::uint8_t>(20 + i * 3);
    for (std::size_t i = 0; i < u.size(); ++i) {
        u[i] = static_cast<std::uint8_t>(40 + i * 11);
        v[i] = static_cast<std::uint8_t>(200 - i * 9);
    }
    struct Region {
        int x, y, width, height;
    };
    // Each region fits inside the 8x8 coded frame, with a right or bottom edge of at most 7. Each
    // has an odd width, height or offset, so chroma blocks are split at its edges.
    for (const Region r : {Region{0, 0, 7, 5}, Region{1, 3, 5, 4}, Region{2, 2, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        PIXELIMAGE image{};
        ASSERT_EQ(CreatePixelImageXRGB8(r.width, r.height, &image), 0);
        const YUVPLANES planes{luma.data(), u.data(), v.data(), kCoded, kCoded / 2, r.x,
                               r.y,         r.width,  r.height, 1,      1};
        ASSERT_EQ(ConvertYuvPlanesToXrgb(planes, &image), 0);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                // Chroma is found from the coded position, not the picture position. In the region
                // at x 1, picture column 0 is coded column 1 and uses chroma column 0, while
                // picture column 1 is coded column 2 and uses chroma column 1.
                const int cx = (r.x + x) / 2;
                const int cy = (r.y + y) / 2;
                // Rows of the chroma planes are kCoded / 2 = 4 bytes apart, hence cy * 4.
                const test::YuvColor sample{luma[(r.y + y) * kCoded + r.x + x], u[cy * 4 + cx],
                                            v[cy * 4 + cx]};
                ASSERT_EQ(test::ImagePixel(image, x, y), test::ConvertedColor(sample)) << x << "," << y;
            }
        }
        FreePixelImage(&image);
    }
}

TEST(YuvTables, RefusesADestinationSmallerThanThePicture) {
    BuildYuvToRgbTables();
    const std::uint8_t sample[4] = {};
    const YUVPLANES planes{sample, sample, sample, 2, 1, 0, 0, 2, 2, 1, 1};
    PIXELIMAGE image{};
    ASSERT_EQ(CreatePixelImageXRGB8(1, 2, &image), 0);
    // The 2x2 picture does not fit an image 1 pixel wide, so the conversion refuses it with -1.
    EXPECT_EQ(ConvertYuvPlanesToXrgb(planes, &image), -1);
    FreePixelImage(&image);
}

// Full-range BT.601 in 15-bit fixed point for one pixel, as every sample converter must give it.
std::uint32_t FullRange(int y, int u, int v) {
    // Sums are scaled by 32768. A sum below 0 gives 0, a sum above 255 * 32768 gives 255, and any
    // other sum gives its value after a 15-bit shift.
    const auto channel = [](std::int64_t sum) -> std::uint32_t {
        if (sum < 0) return 0;
        if (sum > 255 * 32768) return 255;
        return static_cast<std::uint32_t>(sum >> 15);
    };
    const std::int64_t luma = y * 32768;
    // 45940, 11272, 23396 and 58064 divided by 32768 are about 1.402, 0.344, 0.714 and 1.772.
    // Because << binds tighter than |, each channel is shifted into place before the channels are
    // combined.
    return 0xFF000000u | channel(luma + (v - 128) * 45940) << 16 |
           channel(luma - (u - 128) * 11272 - (v - 128) * 23396) << 8 | channel(luma + (u - 128) * 58064);
}

TEST(SampleConverters, FullRangeEdgeColours) {
    struct Case {
        int y, u, v;
        std::uint32_t rgb;
    };
    // Y 255, U 128, V 255 gives G = (8355840 - 127*23396) >> 15 = 164 = 0xA4, with R and B clamped
    // to 255. Y 0, U 0, V 0 gives G = 128*(11272 + 23396) >> 15 = 135 = 0x87, with R and B below 0
    // and clamped to 0.
    for (const Case c : {Case{255, 128, 255, 0xFFA4FF}, Case{0, 0, 0, 0x008700}}) {
        // This is one YUY2 pair, Y0 U Y1 V, with equal Y values, so both pixels must come out the
        // same.
        std::uint8_t sample[4] = {static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.u),
                                  static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.v)};
        PIXELIMAGE image{};
        ASSERT_EQ(CreatePixelImageXRGB8(2, 1, &image), 0);
        ConvertYUY2ToPixelImage(sample, 2, 1, &image);
        EXPECT_EQ(test::ImagePixel(image, 0, 0), 0xFF000000u | c.rgb);
        EXPECT_EQ(test::ImagePixel(image, 1, 0), 0xFF000000u | c.rgb);
        FreePixelImage(&image);
    }
}

using Converter = int (*)(const std::uint8_t*, int, int, PIXELIMAGE*);

// Where pixel (x, y)'s luma and chroma lie in a tightly packed sample of each layout.
struct Layout {
    const char* name;
    Converter convert;
    std::int64_t (*bytes)(int, int);
    // Offsets of Y, U and V for the pixel.
    void (*locate)(int width, int height, int x, int y, std::int64_t* luma, std::int64_t* u, std::int64_t* v);
};

// Halves and rounds up, so an odd width or height still gets a chroma sample for its last pixel:
// Half(7) is 4.
std::int64_t Half(int size) {
    return (size + 1) / 2;
}

// YV12 stores the V plane before the U plane, each Half(w) by Half(h). At 7x5 the V plane starts
// at byte 35 and the U plane at 35 + 4*3 = 47.
void LocateYV12(int w, int h, int x, int y, std::int64_t* l, std::int64_t* u, std::int64_t* v) {
    *l = static_cast<std::int64_t>(y) * w + x;
    *v = static_cast<std::int64_t>(w) * h + (y / 2) * Half(w) + x / 2;
    *u = *v + Half(w) * Half(h);
}
// NV12 follows the luma plane with one interleaved plane whose rows hold Half(w) U,V pairs, U
// first.
void LocateNV12(int w, int h, int x, int y, std::int64_t* l, std::int64_t* u, std::int64_t* v) {
    *l = static_cast<std::int64_t>(y) * w + x;
    *u = static_cast<std::int64_t>(w) * h + (y / 2) * 2 * Half(w) + (x / 2) * 2;
    *v = *u + 1;
}
// NV11 divides chroma by four horizontally and not at all vertically. Every row has (w + 3) / 4
// U,V pairs, which is 2 for width 7, and y is not halved.
void LocateNV11(int w, int h, int x, int y, std::int64_t* l, std::int64_t* u, std::int64_t* v) {
    *l = static_cast<std::int64_t>(y) * w + x;
    *u = static_cast<std::int64_t>(w) * h + y * 2 * ((w + 3) / 4) + (x / 4) * 2;
    *v = *u + 1;
}
// Packed layouts put two pixels in each 4-byte group. The template arguments are the byte
// positions, within the group, of the first Y, U, the second Y and V. Rows are 4 * Half(w) bytes,
// so an odd width pads its last group, and the height is not needed.
template <int Y0, int U, int Y1, int V>
void LocatePairs(int w, int, int x, int y, std::int64_t* l, std::int64_t* u, std::int64_t* v) {
    const std::int64_t group = y * 4 * Half(w) + (x / 2) * 4;
    *l = group + (x % 2 == 0 ? Y0 : Y1);
    *u = group + U;
    *v = group + V;
}

TEST(SampleConverters, EveryLayoutTakesEachPixelsOwnSamplesWithinAnExactSizedSample) {
    const Layout layouts[] = {
        {"YV12", ConvertYV12ToPixelImage, YV12SampleBytes, LocateYV12},
        {"NV12", ConvertNV12ToPixelImage, YV12SampleBytes, LocateNV12},
        {"NV11", ConvertNV11ToPixelImage, NV11SampleBytes, LocateNV11},
        {"YUY2", ConvertYUY2ToPixelImage, PackedPairSampleBytes, LocatePairs<0, 1, 2, 3>},
        {"UYVY", ConvertUYVYToPixelImage, PackedPairSampleBytes, LocatePairs<1, 0, 3, 2>},
        {"YVYU", ConvertYVYUToPixelImage, PackedPairSampleBytes, LocatePairs<0, 3, 2, 1>},
    };
    for (const Layout& layout : layouts) {
        // The sizes are an even size, an odd size that leaves half-used chroma, and a single
        // pixel.
        for (const auto& [width, height] : {std::pair{6, 4}, std::pair{7, 5}, std::pair{1, 1}}) {
            SCOPED_TRACE(testing::Message() << layout.name << " " << width << "x" << height);
            // Exactly the sample's size on the heap, so that a read past it is caught by the sanitizers.
            const std::int64_t size = layout.bytes(width, height);
            auto sample = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
            // Since 29 is odd, i*29 + 7 takes 256 different values over any 256 consecutive i.
            // Every sample here is shorter than 256 bytes, so every byte differs and a pixel taken
            // from a wrong offset shows up.
            for (std::int64_t i = 0; i < size; ++i) sample[i] = static_cast<std::uint8_t>(i * 29 + 7);
            PIXELIMAGE image{};
            ASSERT_EQ(CreatePixelImageXRGB8(width, height, &image), 0);
            ASSERT_EQ(layout.convert(sample.get(), width, height, &image), 0);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    std::int64_t l = 0, u = 0, v = 0;
                    layout.locate(width, height, x, y, &l, &u, &v);
                    // The located offsets are checked against the size first, so the reference
                    // never reads past the sample either.
                    ASSERT_LT(std::max({l, u, v}), size);
                    ASSERT_EQ(test::ImagePixel(image, x, y), FullRange(sample[l], sample[u], sample[v]))
                        << x << "," << y;
                }
            }
            FreePixelImage(&image);
        }
    }
}

}  // namespace
}  // namespace vorna
