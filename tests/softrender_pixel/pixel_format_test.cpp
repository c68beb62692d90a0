// Pixel formats: building them from masks and presets, the unused bits, and one pixel to and from
// 8-bit channels.
#include <gtest/gtest.h>

#include <cstdint>

#include "softrender/pixel/pixel_format.h"

namespace vorna {
namespace {

// Passes zero for the three trailing arguments, so the depth and masks describe a packed pixel,
// unlike the multi-channel form tested below.
PIXELFORMAT Masks(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    PIXELFORMAT f;
    MakeFormatFromMasks(&f, depth, r, g, b, a, 0, 0, 0);
    return f;
}

// The 0x7C00 mask starts at bit 10 and runs 5 bits; bit 15 is the only bit of the 16-bit pixel
// that no mask covers, so it becomes the unused channel.
TEST(PixelFormat, FromMasksFillsShiftsWidthsAndUnusedBits) {
    const PIXELFORMAT f = Masks(16, 0x7C00, 0x03E0, 0x001F, 0);
    EXPECT_EQ(f.bytesPerPixel, 2);
    EXPECT_EQ(f.redShift, 10);
    EXPECT_EQ(f.greenShift, 5);
    EXPECT_EQ(f.blueShift, 0);
    EXPECT_EQ(f.redWidth, 5);
    EXPECT_EQ(f.greenWidth, 5);
    EXPECT_EQ(f.blueWidth, 5);
    EXPECT_EQ(f.unusedMask, 0x8000u);
    EXPECT_EQ(f.unusedShift, 15);
    EXPECT_EQ(f.unusedWidth, 1);

    // A mask with a gap counts only its lowest run; a mask of 0 is an absent channel.
    const PIXELFORMAT gap = Masks(32, 0x00F0F000, 0, 0xFF, 0xFF000000);
    // Red's lower run is bits 12 to 15, giving shift 12 and width 4, yet both runs still count as
    // used: the masks together cover 0xFFF0F0FF, leaving 0x000F0F00 unused.
    EXPECT_EQ(gap.redShift, 12);
    EXPECT_EQ(gap.redWidth, 4);
    EXPECT_EQ(gap.greenWidth, 0);
    EXPECT_EQ(gap.greenShift, 0);
    EXPECT_EQ(gap.unusedMask, 0x000F0F00u);
}

TEST(PixelFormat, MultiChannelFormIgnoresDepthAndMasks) {
    PIXELFORMAT f;
    MakeFormatFromMasks(&f, 32, 0xFF0000, 0xFF00, 0xFF, 0, 4, 16, 1);
    // Four channels of 16 bits make 64 bits, so 8 bytes per pixel.
    EXPECT_EQ(f.bytesPerPixel, 8);
    EXPECT_EQ(f.bitDepth, 0);
    EXPECT_EQ(f.channelCount, 4);
    EXPECT_EQ(f.isFloat, 1);
    EXPECT_EQ(f.redMask, 0u);
}

TEST(PixelFormat, PresetsAndGreyRamp) {
    PIXELFORMAT f{};
    MakeFormatXRGB8(&f);
    EXPECT_EQ(f.unusedMask, 0xFF000000u);
    EXPECT_EQ(f.unusedShift, 24);
    MakeFormatARGB8(&f);
    EXPECT_EQ(f.alphaMask, 0xFF000000u);
    EXPECT_EQ(f.alphaWidth, 8);
    EXPECT_EQ(f.unusedMask, 0u);
    MakeFormatRGB24(&f);
    EXPECT_EQ(f.bytesPerPixel, 3);
    EXPECT_EQ(f.alphaWidth, 0);
    MakeFormatGray8(&f);
    EXPECT_EQ(f.bytesPerPixel, 1);
    EXPECT_EQ(f.redMask, 0x00FF0000u);
    // The grey preset's palette is a ramp in which entry i holds i in its colour bytes and 0 in
    // the reserved byte.
    EXPECT_EQ(f.palette[77].red, 77);
    EXPECT_EQ(f.palette[77].blue, 77);
    EXPECT_EQ(f.palette[77].reserved, 0);
}

TEST(PixelFormat, RecomputeUnusedMask) {
    PIXELFORMAT f = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0);
    f.unusedMask = 0;
    // The function returns the format it was given, and it rebuilds the mask from the channel
    // masks whether the old value was 0 or stale.
    EXPECT_EQ(RecomputeUnusedMask(&f)->unusedMask, 0xFF000000u);
    PIXELFORMAT argb{};
    MakeFormatARGB8(&argb);
    argb.unusedMask = 0x12;
    EXPECT_EQ(RecomputeUnusedMask(&argb)->unusedMask, 0u);
}

TEST(PixelFormat, EncodeColor) {
    PIXELFORMAT xrgb{}, argb{};
    MakeFormatXRGB8(&xrgb);
    MakeFormatARGB8(&argb);
    const PIXELFORMAT r5g6b5 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
    const PIXELFORMAT wide = Masks(32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0);
    EXPECT_EQ(EncodePixelColor(&xrgb, 255, 255, 255, 0), 0xFFFFFFFFu);
    // 255, 128 and 64 lose their low bits, giving 31, 32 and 8, which pack as 0xF800 | 0x0400 |
    // 0x08; alpha 99 is dropped because the format has no alpha mask.
    EXPECT_EQ(EncodePixelColor(&r5g6b5, 255, 128, 64, 99), 0xFC08u);
    EXPECT_EQ(EncodePixelColor(&argb, 1, 2, 3, 4), 0x04010203u);
    // XRGB has no alpha, so the alpha of 4 is dropped, and the unused top byte is set to 0xFF.
    EXPECT_EQ(EncodePixelColor(&xrgb, 1, 2, 3, 4), 0xFF010203u);
    // Channels wider than 8 bits contribute nothing; only the unused bits remain.
    EXPECT_EQ(EncodePixelColor(&wide, 255, 255, 255, 0), 0xC0000000u);
}

TEST(PixelFormat, EncodeToPaletteTakesNearestLowestIndex) {
    PIXELFORMAT f{};
    MakeFormatPalette8(&f);
    for (auto& e : f.palette) e = PALETTEENTRY{0, 0, 0, 0};
    // In an all-black palette every entry is equally near, and the tie goes to index 0.
    EXPECT_EQ(EncodePixelColor(&f, 200, 100, 50, 0), 0u);
    f.palette[3] = PALETTEENTRY{0, 0, 100, 0};  // red 100
    f.palette[5] = PALETTEENTRY{0, 0, 120, 0};  // red 120
    // 110 is 10 away from both 100 and 120, so the lower index 3 wins; 119 is nearer 120.
    EXPECT_EQ(EncodePixelColor(&f, 110, 0, 0, 0), 3u);
    EXPECT_EQ(EncodePixelColor(&f, 119, 0, 0, 0), 5u);
}

TEST(PixelFormat, DecodeColor) {
    const PIXELFORMAT r5g6b5 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
    int r = -1, g = -1, b = -1, a = -1;
    DecodePixelColor(&r5g6b5, 0xFFFF, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(a, 0);
    // Null out-parameters are skipped; a red field of 16 out of 31 gives 131, which matches 16
    // times 255 divided by 31, rounded down.
    DecodePixelColor(&r5g6b5, 16u << 11, &r, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, 131);

    const PIXELFORMAT a4 = Masks(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    DecodePixelColor(&a4, 0x8F00, &r, &g, &b, &a);
    // The 4-bit alpha field 8 scales to 136, that is 8 times 17.
    EXPECT_EQ(a, 136);
    EXPECT_EQ(r, 255);

    // 8-bit channels without alpha leave the alpha out-parameter alone.
    PIXELFORMAT xrgb{};
    MakeFormatXRGB8(&xrgb);
    a = 77;
    DecodePixelColor(&xrgb, 0x00102030, &r, &g, &b, &a);
    EXPECT_EQ(r, 0x10);
    EXPECT_EQ(b, 0x30);
    EXPECT_EQ(a, 77);

    // A zero-width channel decodes as 0 instead of dividing by zero.
    const PIXELFORMAT noGreen = Masks(16, 0xF800, 0, 0x001F, 0);
    DecodePixelColor(&noGreen, 0xFFFF, &r, &g, &b, nullptr);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(r, 255);
}

}  // namespace
}  // namespace vorna
