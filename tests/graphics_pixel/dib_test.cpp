// Bitmaps to and from pixel images: layouts described directly, the software drawing of every other
// layout into 24 bits, and the bounds kept by the run-length decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/tracked_memory.h"
#include "graphics/pixel/dib_image.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {
namespace {

DIBINFO Info(int width, int height, int bitCount, std::uint32_t compression) {
    DIBINFO info{};
    info.header.size = plat::kBitmapInfoHeaderSize;
    info.header.width = width;
    info.header.height = height;
    info.header.planes = 1;
    info.header.bitCount = static_cast<std::uint16_t>(bitCount);
    info.header.compression = compression;
    return info;
}

// The red, green, blue bytes of a 24-bit pixel as 0xRRGGBB.
std::uint32_t Rgb(const PIXELIMAGE& image, int x, int y) {
    const std::uint8_t* p = static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * 3;
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}

TEST(DibConvert, TopDownLayoutsAreDescribedDirectly) {
    const std::uint16_t pixels[2] = {0x7C00, 0x001F};
    DIBINFO info = Info(2, -1, 16, plat::BI_RGB);
    PIXELIMAGE image{};
    EXPECT_EQ(ConvertDibToPixelImage(&info, pixels, sizeof(pixels), &image, 0), 0);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.format.redMask, 0x7C00u);
    EXPECT_EQ(image.format.unusedMask, 0x8000u);
    EXPECT_EQ(image.pitch, 4);

    DIBINFO fields = Info(2, -1, 16, plat::BI_BITFIELDS);
    const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(fields.colors, masks, sizeof(masks));
    EXPECT_EQ(ConvertDibToPixelImage(&fields, pixels, sizeof(pixels), &image, 1), 1);
    EXPECT_NE(image.pixels, pixels);
    EXPECT_EQ(image.format.greenWidth, 6);
    EXPECT_EQ(image.format.unusedMask, 0u);
    FreePixelImage(&image);

    DIBINFO rgb32 = Info(1, -1, 32, plat::BI_RGB);
    const std::uint32_t one = 0x00112233;
    EXPECT_EQ(ConvertDibToPixelImage(&rgb32, &one, 4, &image, 0), -1);

    // Bits shorter than the header says are refused.
    EXPECT_EQ(ConvertDibToPixelImage(&info, pixels, 2, &image, 0), -1);
}

TEST(DibConvert, OtherLayoutsAreDrawnInto24Bits) {
    // Bottom-up 32-bit: rows turned, fourth bytes dropped.
    const std::uint32_t bottomUp[2] = {0xAA000001, 0xBB000002};
    DIBINFO rgb32 = Info(1, 2, 32, plat::BI_RGB);
    PIXELIMAGE image{};
    EXPECT_EQ(ConvertDibToPixelImage(&rgb32, bottomUp, sizeof(bottomUp), &image, 0), 1);
    EXPECT_EQ(image.format.bitDepth, 24);
    EXPECT_EQ(image.pitch, 4);
    EXPECT_EQ(Rgb(image, 0, 0), 2u);
    EXPECT_EQ(Rgb(image, 0, 1), 1u);
    FreePixelImage(&image);

    // 1 bit a pixel, high bit first, through the colour table.
    DIBINFO mono = Info(3, -1, 1, plat::BI_RGB);
    mono.colors[1] = PALETTEENTRY{0x33, 0x22, 0x11, 0};
    const std::uint8_t bits[4] = {0b10100000, 0, 0, 0};
    EXPECT_EQ(RenderDibTo24Bit(&mono, bits, sizeof(bits), &image), 1);
    EXPECT_EQ(Rgb(image, 0, 0), 0x112233u);
    EXPECT_EQ(Rgb(image, 1, 0), 0u);
    EXPECT_EQ(Rgb(image, 2, 0), 0x112233u);
    FreePixelImage(&image);

    // 16-bit 555 channels spread to 8 bits.
    const std::uint16_t wide[2] = {0x7FFF, 0x4210};
    DIBINFO rgb16 = Info(2, 1, 16, plat::BI_RGB);
    EXPECT_EQ(RenderDibTo24Bit(&rgb16, wide, sizeof(wide), &image), 1);
    EXPECT_EQ(Rgb(image, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 1, 0), 0x838383u);
    FreePixelImage(&image);

    // Bit fields with a zero mask: that channel is black, nothing divides by zero.
    DIBINFO fields = Info(2, 1, 16, plat::BI_BITFIELDS);
    const std::uint32_t masks[3] = {0xF800, 0, 0x001F};
    std::memcpy(fields.colors, masks, sizeof(masks));
    EXPECT_EQ(RenderDibTo24Bit(&fields, wide, sizeof(wide), &image), 1);
    EXPECT_EQ(Rgb(image, 0, 0), 0x7B00FFu);
    FreePixelImage(&image);

    DIBINFO twoBits = Info(4, 1, 2, plat::BI_RGB);
    EXPECT_EQ(RenderDibTo24Bit(&twoBits, bits, sizeof(bits), &image), -1);
    DIBINFO wrongRle = Info(4, 1, 24, plat::BI_RLE8);
    EXPECT_EQ(RenderDibTo24Bit(&wrongRle, bits, sizeof(bits), &image), -1);
}

TEST(DibConvert, RunLengthDataStaysInsideImageAndData) {
    DIBINFO info = Info(4, -3, 8, plat::BI_RLE8);
    info.colors[1] = PALETTEENTRY{1, 1, 1, 0};
    info.colors[2] = PALETTEENTRY{2, 2, 2, 0};
    info.colors[3] = PALETTEENTRY{3, 3, 3, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::vector<std::uint32_t> expected;  // 4 x 3 pixels as their blue byte
    } cases[] = {
        {"run, end of line, delta",
         {2, 1, 0, 0, 0, 2, 1, 1, 1, 3, 0, 1},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}},
        {"literal padded to even", {0, 3, 1, 2, 3, 0, 1, 2, 0, 1}, {1, 2, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A run longer than the row is cut at its edge; the row does not wrap.
        {"run past the right edge", {200, 3, 0, 0, 1, 2}, {3, 3, 3, 3, 2, 0, 0, 0, 0, 0, 0, 0}},
        // Literal bytes past the end of the data: decoding stops before them.
        {"literal past the data", {1, 1, 0, 9, 2, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A delta below the last row ends the decoding.
        {"delta below the image", {0, 2, 0, 200, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"end of bitmap", {1, 1, 0, 1, 1, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PIXELIMAGE image{};
        ASSERT_EQ(RenderDibTo24Bit(&info, c.data.data(), static_cast<std::int64_t>(c.data.size()), &image), 1)
            << c.name;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Rgb(image, i % 4, i / 4) & 0xFF, c.expected[i]) << c.name << " " << i;
        FreePixelImage(&image);
    }
}

TEST(DibConvert, Rle4BottomUp) {
    DIBINFO info = Info(5, 2, 4, plat::BI_RLE4);
    info.colors[1] = PALETTEENTRY{1, 1, 1, 0};
    info.colors[2] = PALETTEENTRY{2, 2, 2, 0};
    // First stored row is the bottom one: run of 3 alternating 1, 2, 1; then a literal of 3 (2, 1, 2).
    const std::uint8_t data[] = {3, 0x12, 0, 0, 0, 3, 0x21, 0x20, 0, 1};
    PIXELIMAGE image{};
    ASSERT_EQ(RenderDibTo24Bit(&info, data, sizeof(data), &image), 1);
    const std::uint32_t expected[10] = {2, 1, 2, 0, 0, 1, 2, 1, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Rgb(image, i % 5, i / 5) & 0xFF, expected[i]) << i;
    FreePixelImage(&image);
}

TEST(DibConvert, PixelImageToDib) {
    PIXELIMAGE grey{};
    PIXELFORMAT format{};
    MakeFormatGray8(&format);
    ASSERT_EQ(CreatePixelImage(3, 2, &format, &grey), 0);
    std::memset(grey.pixels, 7, 8);
    DIBINFO info{};
    void* bits = nullptr;
    // Same pitch: the bits are the image's own.
    EXPECT_EQ(ConvertPixelImageToDib(&grey, &info, &bits, 0, 0), 0);
    EXPECT_EQ(bits, grey.pixels);
    EXPECT_EQ(info.header.bitCount, 8);
    EXPECT_EQ(info.header.height, -2);
    EXPECT_EQ(info.colors[9].green, 9);

    // Forced to 24 bits: a converted copy.
    EXPECT_EQ(ConvertPixelImageToDib(&grey, &info, &bits, 0, 1), 1);
    EXPECT_EQ(info.header.bitCount, 24);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[0], 7);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[9], 0);  // row padding
    FreeTrackedMemory(bits);
    FreePixelImage(&grey);
}

}  // namespace
}  // namespace vorna
