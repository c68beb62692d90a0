// Whole-image operations: sizes, single pixels, DXT decoding, mirror and turn, halving, blits and
// stretching.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/tracked_memory.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {
namespace {

PIXELFORMAT Masks(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    PIXELFORMAT f;
    MakeFormatFromMasks(&f, depth, r, g, b, a, 0, 0, 0);
    return f;
}

// An owned A8R8G8B8 image with the given pixels, row by row.
PIXELIMAGE Argb(int width, int height, std::vector<std::uint32_t> pixels) {
    PIXELIMAGE image{};
    EXPECT_EQ(CreatePixelImageARGB8(width, height, &image), 0);
    std::memcpy(image.pixels, pixels.data(), pixels.size() * 4);
    return image;
}

std::uint32_t At(const PIXELIMAGE& image, int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, 4);
    return v;
}

// A DXT image owning a copy of the given block bytes.
PIXELIMAGE Dxt(int kind, int width, int height, const std::vector<std::uint8_t>& blocks) {
    PIXELIMAGE image{};
    MakeFormatARGB8(&image.format);
    image.format.kind = static_cast<std::uint8_t>(kind);
    image.width = width;
    image.height = height;
    image.pixels = AllocTrackedMemory(blocks.size(), "", 0);
    std::memcpy(image.pixels, blocks.data(), blocks.size());
    return image;
}

TEST(PixelImage, CreateSizeAndFree) {
    PIXELIMAGE image{};
    const PIXELFORMAT rgb565 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_EQ(CreatePixelImage(3, 2, &rgb565, &image), 0);
    EXPECT_EQ(image.pitch, 8);
    EXPECT_EQ(ComputePixelImageSize(&image), 16);
    FreePixelImage(&image);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    // Sizes past the dimension cap are refused before anything is allocated.
    EXPECT_EQ(CreatePixelImage(kMaxImageDimension + 1, 1, &rgb565, &image), -1);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(PixelImage, SizesOfDxtDataAndMipChains) {
    struct Case {
        int kind, width, height, levels, pitch;
        std::int64_t size;
    } cases[] = {
        // Each level in whole blocks: the 2 x 2 and 1 x 1 levels of DXT5 are one 16-byte block each.
        {5, 64, 64, 7, 0, 4096 + 1024 + 256 + 64 + 16 + 16 + 16},
        {1, 64, 64, 7, 0, 2048 + 512 + 128 + 32 + 8 + 8 + 8},
        // A partial block counts whole.
        {1, 6, 6, 0, 0, 4 * 8},
        {3, 8, 6, 0, 0, 2 * 2 * 16},
        {1, 3, 2, 0, 0, 8},
        // Plain levels are quarters; a header's level count cannot exceed the chain to 1 x 1.
        {0, 8, 8, 4, 32, 256 + 64 + 16 + 4},
        {0, 8, 8, 1000, 32, 256 + 64 + 16 + 4},
    };
    for (const Case& c : cases) {
        PIXELIMAGE image{};
        image.format.kind = static_cast<std::uint8_t>(c.kind);
        image.width = c.width;
        image.height = c.height;
        image.pitch = c.pitch;
        image.mipLevels = c.levels;
        EXPECT_EQ(ComputePixelImageSize(&image), c.size) << c.kind << " " << c.width << "x" << c.height;
    }
    PIXELIMAGE bad{};
    bad.format.kind = 6;
    EXPECT_EQ(ComputePixelImageSize(&bad), -1);
}

TEST(PixelImage, ReadAndWriteSinglePixels) {
    PIXELIMAGE image = Argb(2, 2, {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00});
    int r = 0, g = 0, b = 0, a = 0;
    EXPECT_EQ(ReadPixelColor(&image, -1, 0, &r, &g, &b, &a), -1);
    EXPECT_EQ(ReadPixelColor(&image, 2, 0, &r, &g, &b, &a), -1);
    EXPECT_EQ(ReadPixelColor(&image, 1, 1, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, 0xEE);
    EXPECT_EQ(a, 0xDD);
    EXPECT_EQ(WritePixelColor(&image, 0, 1, 1, 2, 3, 4), 0);
    EXPECT_EQ(At(image, 0, 1), 0x04010203u);
    EXPECT_EQ(ReadPixelAsARGB8(&image, 0, 0), 0x11223344u);
    FreePixelImage(&image);

    // Channel bits at the top of their bytes, without low-bit fill.
    PIXELIMAGE r565{};
    const PIXELFORMAT rgb565 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_EQ(CreatePixelImage(1, 1, &rgb565, &r565), 0);
    *static_cast<std::uint16_t*>(r565.pixels) = 0xFFFF;
    EXPECT_EQ(ReadPixelAsARGB8(&r565, 0, 0), 0x00F8FCF8u);
    FreePixelImage(&r565);
}

std::vector<std::uint8_t> Dxt1Block(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    return {static_cast<std::uint8_t>(c0),
            static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),
            static_cast<std::uint8_t>(c1 >> 8),
            static_cast<std::uint8_t>(indices),
            static_cast<std::uint8_t>(indices >> 8),
            static_cast<std::uint8_t>(indices >> 16),
            static_cast<std::uint8_t>(indices >> 24)};
}

// Indices 0, 1, 2, 3 for pixels 0 to 3, then 0 for the rest.
constexpr std::uint32_t kFirstRowIndices = 0b11100100;

TEST(DxtDecode, Dxt1FourAndThreeColourBlocks) {
    // c0 (red) > c1 (blue): four opaque colours with thirds between.
    PIXELIMAGE four = Dxt(1, 4, 4, Dxt1Block(0xF800, 0x001F, kFirstRowIndices));
    ASSERT_EQ(DecodeDxtPixelImage(&four), 0);
    EXPECT_EQ(four.format.kind, 0);
    EXPECT_EQ(four.pitch, 16);
    EXPECT_EQ(At(four, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(four, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(At(four, 2, 0), 0xFFAA0055u);
    EXPECT_EQ(At(four, 3, 0), 0xFF5500AAu);
    FreePixelImage(&four);

    // c0 <= c1: index 2 is the mean, index 3 the same colour fully transparent.
    PIXELIMAGE three = Dxt(1, 4, 4, Dxt1Block(0x001F, 0xF800, kFirstRowIndices));
    ASSERT_EQ(DecodeDxtPixelImage(&three), 0);
    EXPECT_EQ(At(three, 2, 0), 0xFF7F007Fu);
    EXPECT_EQ(At(three, 3, 0), 0x007F007Fu);
    FreePixelImage(&three);

    PIXELIMAGE white = Dxt(1, 4, 4, Dxt1Block(0xFFFF, 0xFFFF, kFirstRowIndices));
    ASSERT_EQ(DecodeDxtPixelImage(&white), 0);
    EXPECT_EQ(At(white, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(white, 3, 0), 0x00FFFFFFu);
    FreePixelImage(&white);
}

std::vector<std::uint8_t> WithAlphaBlock(std::vector<std::uint8_t> alpha,
                                         const std::vector<std::uint8_t>& color) {
    alpha.insert(alpha.end(), color.begin(), color.end());
    return alpha;
}

TEST(DxtDecode, Dxt5AlphaRamps) {
    // Indices 0..7 for pixels 0..7: 3-bit fields 0, 1, ..., 7 packed little-endian.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t(i) << (3 * i);
    std::vector<std::uint8_t> alpha = {255, 0};
    for (int i = 0; i < 6; ++i) alpha.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    PIXELIMAGE eight = Dxt(5, 4, 4, WithAlphaBlock(alpha, Dxt1Block(0xFFFF, 0xFFFF, 0)));
    ASSERT_EQ(DecodeDxtPixelImage(&eight), 0);
    const std::uint32_t ramp8[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(eight, i % 4, i / 4) >> 24, ramp8[i]) << i;
    FreePixelImage(&eight);

    alpha[0] = 0;
    alpha[1] = 255;
    PIXELIMAGE six = Dxt(5, 4, 4, WithAlphaBlock(alpha, Dxt1Block(0xFFFF, 0xFFFF, 0)));
    ASSERT_EQ(DecodeDxtPixelImage(&six), 0);
    const std::uint32_t ramp6[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(six, i % 4, i / 4) >> 24, ramp6[i]) << i;
    FreePixelImage(&six);
}

TEST(DxtDecode, ExplicitAlphaAndPremultipliedKinds) {
    // DXT3: pixel 0 alpha 0xF, pixel 1 alpha 0x8.
    const std::vector<std::uint8_t> explicitAlpha = {0x8F, 0, 0, 0, 0, 0, 0, 0};
    PIXELIMAGE dxt3 = Dxt(3, 4, 4, WithAlphaBlock(explicitAlpha, Dxt1Block(0x8410, 0x8410, 0)));
    ASSERT_EQ(DecodeDxtPixelImage(&dxt3), 0);
    EXPECT_EQ(At(dxt3, 0, 0), 0xFF838183u);
    EXPECT_EQ(At(dxt3, 1, 0), 0x88838183u);
    EXPECT_EQ(At(dxt3, 2, 0), 0x00838183u);
    FreePixelImage(&dxt3);

    // DXT2: the same data is premultiplied; alpha 0 keeps the stored colour instead of dividing.
    PIXELIMAGE dxt2 = Dxt(2, 4, 4, WithAlphaBlock(explicitAlpha, Dxt1Block(0x8410, 0x8410, 0)));
    ASSERT_EQ(DecodeDxtPixelImage(&dxt2), 0);
    EXPECT_EQ(At(dxt2, 0, 0), 0xFF838183u);
    EXPECT_EQ(At(dxt2, 1, 0), 0x88F5F1F5u);
    EXPECT_EQ(At(dxt2, 2, 0), 0x00838183u);
    FreePixelImage(&dxt2);

    // DXT4 with alpha 0 everywhere (a0 = a1 = 0, indices 0).
    PIXELIMAGE dxt4 = Dxt(4, 4, 4, WithAlphaBlock({0, 0, 0, 0, 0, 0, 0, 0}, Dxt1Block(0x8410, 0x8410, 0)));
    ASSERT_EQ(DecodeDxtPixelImage(&dxt4), 0);
    EXPECT_EQ(At(dxt4, 3, 3), 0x00838183u);
    FreePixelImage(&dxt4);
}

TEST(DxtDecode, PartialBlocksAreDecodedToo) {
    // 6 x 6 of DXT1: 2 x 2 blocks, each a different solid colour; every pixel of the image is written.
    std::vector<std::uint8_t> blocks;
    const std::uint16_t colors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (std::uint16_t c : colors) {
        const auto block = Dxt1Block(c, 0, 0);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    PIXELIMAGE image = Dxt(1, 6, 6, blocks);
    ASSERT_EQ(DecodeDxtPixelImage(&image), 0);
    EXPECT_EQ(image.pitch, 24);
    EXPECT_EQ(At(image, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(At(image, 5, 0), 0xFF00FF00u);
    EXPECT_EQ(At(image, 0, 5), 0xFF0000FFu);
    EXPECT_EQ(At(image, 5, 5), 0xFFFFFFFFu);
    FreePixelImage(&image);
}

TEST(PixelImageOps, MirrorAndTurn) {
    PIXELIMAGE row = Argb(3, 1, {1, 2, 3});
    EXPECT_EQ(MirrorPixelImageHorizontally(&row), 0);
    EXPECT_EQ(At(row, 0, 0), 3u);
    EXPECT_EQ(At(row, 1, 0), 2u);
    EXPECT_EQ(At(row, 2, 0), 1u);
    FreePixelImage(&row);

    // The middle row of an odd height turns about its centre like the others.
    PIXELIMAGE image = Argb(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(RotatePixelImage180(&image), 0);
    const std::uint32_t turned[6] = {6, 5, 4, 3, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At(image, i % 2, i / 2), turned[i]) << i;
    FreePixelImage(&image);

    PIXELIMAGE empty{};
    EXPECT_EQ(MirrorPixelImageHorizontally(&empty), -1);
    // Block data is not turned or mirrored as if it were pixels.
    PIXELIMAGE dxt = Dxt(1, 4, 4, Dxt1Block(0, 0, 0));
    EXPECT_EQ(RotatePixelImage180(&dxt), -1);
    EXPECT_EQ(MirrorPixelImageHorizontally(&dxt), -1);
    FreePixelImage(&dxt);
}

TEST(PixelImageOps, DownsampleByHalf) {
    const PIXELFORMAT rgb565 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
    const std::uint16_t pair[2] = {0xF800, 0x0000};
    std::uint16_t out[2] = {};
    EXPECT_EQ(DownsamplePixelsByHalf(&rgb565, out, 4, pair, 4, 0, 0, 0, 0, 3, 1), -1);
    EXPECT_EQ(DownsamplePixelsByHalf(&rgb565, out, 4, pair, 4, 0, 0, 0, 0, 2, 1), 0);
    EXPECT_EQ(out[0], 0x7800);

    PIXELFORMAT argb{};
    MakeFormatARGB8(&argb);
    const std::uint32_t square[4] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FC};
    std::uint32_t one = 0;
    EXPECT_EQ(DownsamplePixelsByHalf(&argb, &one, 4, square, 8, 0, 0, 0, 0, 2, 2), 0);
    EXPECT_EQ(one, 0x3F3F3F3Fu);

    const PIXELFORMAT rgb24 = Masks(24, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_EQ(DownsamplePixelsByHalf(&rgb24, out, 4, pair, 4, 0, 0, 0, 0, 2, 1), -1);
    EXPECT_EQ(DownsamplePixelsByHalf(&rgb24, out, 4, pair, 4, 0, 0, 0, 0, 1, 1), 0);
}

TEST(PixelImageOps, BlitClipsBothSides) {
    PIXELIMAGE source = Argb(10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    PIXELIMAGE dest = Argb(12, 1, std::vector<std::uint32_t>(12, 0xEE));
    EXPECT_EQ(BlitPixelImageRect(-5, 0, 10, 1, 2, 0, &source, &dest), 0);
    // Five columns remain, placed five to the right.
    EXPECT_EQ(At(dest, 6, 0), 0xEEu);
    EXPECT_EQ(At(dest, 7, 0), 0u);
    EXPECT_EQ(At(dest, 11, 0), 4u);
    EXPECT_EQ(BlitPixelImage(-8, 0, &source, &dest), 0);
    EXPECT_EQ(At(dest, 0, 0), 8u);
    EXPECT_EQ(At(dest, 1, 0), 9u);
    EXPECT_EQ(At(dest, 2, 0), 0xEEu);
    FreePixelImage(&source);
    FreePixelImage(&dest);
}

TEST(PixelImageOps, StretchNearestAndBilinear) {
    PIXELIMAGE source = Argb(2, 1, {0xFF000000, 0xFFFFFFFF});
    PIXELIMAGE dest = Argb(4, 1, {0, 0, 0, 0});
    EXPECT_EQ(StretchBlitPixelImage(0, 0, 2, 1, &source, 0, 0, 4, 1, &dest, 0), 0);
    EXPECT_EQ(At(dest, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(dest, 1, 0), 0xFF000000u);
    EXPECT_EQ(At(dest, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(dest, 3, 0), 0xFFFFFFFFu);

    // At an integer position the weight is 0xFFFE of 0x10000: 255 becomes 254.
    EXPECT_EQ(StretchBlitPixelImage(0, 0, 2, 1, &source, 0, 0, 4, 1, &dest, 1), 0);
    EXPECT_EQ(At(dest, 0, 0) >> 24, 254u);
    EXPECT_EQ(At(dest, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(dest, 1, 0) & 0xFF, 127u);

    EXPECT_EQ(StretchBlitPixelImage(0, 0, 3, 1, &source, 0, 0, 4, 1, &dest, 0), -1);
    EXPECT_EQ(StretchBlitPixelImage(0, 0, 2, 1, &source, 1, 0, 1, 1, &dest, 0), -1);
    FreePixelImage(&source);
    FreePixelImage(&dest);
}

// One image as both ends of a stretch gives what a stretch from a copy of it gives: no pixel is read
// after the stretch has written over it.
TEST(PixelImageOps, StretchOntoTheSameImageAsFromACopy) {
    struct Case {
        const char* what;
        int srcLeft, srcTop, srcRight, srcBottom, destLeft, destTop, destRight, destBottom, bilinear;
    };
    const Case cases[] = {
        {"widened to the right", 0, 0, 4, 3, 1, 0, 8, 3, 0},
        {"narrowed to the left", 2, 0, 8, 3, 0, 0, 3, 3, 0},
        {"heightened downwards", 0, 0, 8, 3, 0, 1, 8, 6, 0},
        {"bilinear, down and right", 0, 0, 5, 4, 1, 1, 8, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> pixels(8 * 6);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 5);
        PIXELIMAGE image = Argb(8, 6, pixels);
        PIXELIMAGE copy = Argb(8, 6, pixels);
        PIXELIMAGE expected = Argb(8, 6, pixels);
        EXPECT_EQ(StretchBlitPixelImage(c.srcLeft, c.srcTop, c.srcRight, c.srcBottom, &copy, c.destLeft,
                                        c.destTop, c.destRight, c.destBottom, &expected, c.bilinear),
                  0);
        EXPECT_EQ(StretchBlitPixelImage(c.srcLeft, c.srcTop, c.srcRight, c.srcBottom, &image, c.destLeft,
                                        c.destTop, c.destRight, c.destBottom, &image, c.bilinear),
                  0);
        EXPECT_EQ(std::memcmp(image.pixels, expected.pixels, static_cast<std::size_t>(image.pitch) * 6), 0);
        for (PIXELIMAGE* each : {&image, &copy, &expected}) FreePixelImage(each);
    }
}

}  // namespace
}  // namespace vorna
