// The BMP reader over bitmaps the test writes itself: every bit count, both run-length codings, both
// row orders, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/tracked_memory.h"
#include "graphics_image/image_fixtures.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

using test::Bytes;
using test::ColorTable;
using test::MakeBmp;
using test::PixelAt;

class BmpReader : public test::ReaderTest {
  protected:
    using test::ReaderTest::Read;
    int Read(const Bytes& file) { return Read(ReadBmpImage, file); }
};

TEST_F(BmpReader, TrueColourRowsTurnTopDown) {
    // 24 bits, width 3: rows of 12 bytes, stored bottom row first.
    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    ASSERT_EQ(Read(MakeBmp(3, 2, 24, 0, {}, pixels)), 0);
    EXPECT_EQ(image_.format.bitDepth, 24);
    EXPECT_EQ(image_.pitch, 12);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x0D0C0Bu);
    EXPECT_EQ(PixelAt(image_, 2, 1), 0x090807u);
    FreePixelImage(&image_);

    // Top-down 32 bits: the fourth bytes are alpha, even when all of them are 0.
    ASSERT_EQ(Read(MakeBmp(1, -2, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0})), 0);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x00030201u);
    EXPECT_EQ(PixelAt(image_, 0, 1), 0x00060504u);
}

TEST_F(BmpReader, PaletteImagesKeepIndicesWithClearedFourthBytes) {
    // 8 bits, two colours in the table: black stays 0x00000000 so it can be the colour key.
    ASSERT_EQ(Read(MakeBmp(2, 1, 8, 0, ColorTable({0x000000, 0xFF8000}), {1, 0, 0, 0})), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 1);
    EXPECT_EQ(PixelAt(image_, 0, 0), 1u);
    EXPECT_EQ(image_.format.palette[1].red, 0xFF);
    EXPECT_EQ(image_.format.palette[1].green, 0x80);
    EXPECT_EQ(image_.format.palette[0].reserved, 0);
    EXPECT_EQ(image_.format.palette[1].reserved, 0);
    FreePixelImage(&image_);

    // 4 bits: nibbles unpacked high first into one byte a pixel, rows turned top-down.
    ASSERT_EQ(
        Read(MakeBmp(3, 2, 4, 0, ColorTable({0, 0x111111, 0x222222}), {0x12, 0x00, 0, 0, 0x21, 0x10, 0, 0})),
        0);
    EXPECT_EQ(image_.pitch, 4);
    const std::uint32_t expected[6] = {2, 1, 1, 1, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(image_, i % 3, i / 3), expected[i]) << i;
    EXPECT_EQ(image_.format.palette[2].blue, 0x22);
}

TEST_F(BmpReader, OtherLayoutsAreDrawnInto24Bits) {
    // 1 bit.
    ASSERT_EQ(Read(MakeBmp(2, 1, 1, 0, ColorTable({0x000000, 0x0000FF}), {0x40, 0, 0, 0})), 0);
    EXPECT_EQ(image_.format.bitDepth, 24);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x0000FFu);
    FreePixelImage(&image_);

    // 16 bits 555.
    ASSERT_EQ(Read(MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x0000FFu);
    FreePixelImage(&image_);

    // 16 bits with bit fields 565.
    Bytes masks;
    test::Put32(masks, 0xF800);
    test::Put32(masks, 0x07E0);
    test::Put32(masks, 0x001F);
    ASSERT_EQ(Read(MakeBmp(2, 1, 16, 3, masks, {0xE0, 0x07, 0x00, 0xF8})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x00FF00u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0xFF0000u);
    FreePixelImage(&image_);

    // 32 bits with bit fields of zero width: no division by zero, the channel is black.
    Bytes zeroMasks;
    test::Put32(zeroMasks, 0x00FF0000);
    test::Put32(zeroMasks, 0);
    test::Put32(zeroMasks, 0x000000FF);
    ASSERT_EQ(Read(MakeBmp(1, 1, 32, 3, zeroMasks, {0x11, 0x22, 0x33, 0x44})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x330011u);
}

TEST_F(BmpReader, RunLengthCodings) {
    const Bytes table = ColorTable({0, 0x010101, 0x020202, 0x030303});
    // RLE8, bottom-up 4 x 2: the first stored row is the bottom one; end of line mid-row, then a delta.
    const Bytes rle8 = {2, 1, 0, 0, 0, 2, 1, 0, 1, 3, 0, 1};
    ASSERT_EQ(Read(MakeBmp(4, 2, 8, 1, table, rle8)), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 1);
    const std::uint32_t expected8[8] = {0, 3, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PixelAt(image_, i % 4, i / 4), expected8[i]) << i;
    EXPECT_EQ(image_.format.palette[3].reserved, 0);
    FreePixelImage(&image_);

    // RLE4, top-down: a run alternating nibbles, then a literal of 3.
    const Bytes rle4 = {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1};
    ASSERT_EQ(Read(MakeBmp(4, -2, 4, 2, table, rle4)), 0);
    const std::uint32_t expected4[8] = {1, 2, 1, 2, 3, 2, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PixelAt(image_, i % 4, i / 4), expected4[i]) << i;
    FreePixelImage(&image_);

    // Runs past the image and data cut short give a partial image, never a write outside it.
    ASSERT_EQ(Read(MakeBmp(4, 2, 8, 1, table, {255, 2, 0, 0, 255, 3, 0, 0, 0, 200, 1})), 0);
    EXPECT_EQ(PixelAt(image_, 3, 1), 2u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 3u);
}

TEST_F(BmpReader, RunsCutAtTheImageEdgeAreLoggedOncePerFile) {
    const Bytes table = ColorTable({0, 0x010101, 0x020202, 0x030303});
    // Top-down files, each starting with index 1.
    struct Case {
        const char* name;
        Bytes file;
        int lines;
    } cases[] = {
        {"every RLE8 row runs past the edge",
         MakeBmp(4, -3, 8, 1, table, {9, 1, 0, 0, 9, 2, 0, 0, 9, 3, 0, 1}), 1},
        {"RLE4 literals past the edge",
         MakeBmp(2, -2, 4, 2, table, {0, 4, 0x12, 0x31, 0, 0, 0, 4, 0x12, 0x31, 0, 1}), 1},
        {"runs that fit", MakeBmp(4, -2, 8, 1, table, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}), 0},
    };
    test::OpenTestLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logBefore = test::ReadTestLog().size();
        ASSERT_EQ(Read(c.file), 0);
        EXPECT_EQ(PixelAt(image_, 0, 0), 1u);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(
            test::CountInLog(log, "ＢＭＰのランレングスデータが画像の範囲を超えていたので切り詰めました"),
            c.lines)
            << log;
    }
}

TEST_F(BmpReader, RefusedFiles) {
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"not BM", {'P', 'K', 0, 0}},
        {"short header",
         [] {
             Bytes f = MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0});
             f.resize(30);
             return f;
         }()},
        {"short pixel rows", MakeBmp(4, 4, 24, 0, {}, Bytes(20, 0))},
        {"RLE8 with 24 bits", MakeBmp(2, 2, 24, 1, {}, {2, 1, 0, 1})},
        {"RLE4 with 8 bits", MakeBmp(2, 2, 8, 2, ColorTable({0}), {2, 1, 0, 1})},
        {"zero width", MakeBmp(0, 2, 24, 0, {}, {})},
        {"huge width", MakeBmp(0x7FFFFFFF, 2, 24, 0, {}, {})},
        {"huge height", MakeBmp(1, -0x7FFFFFFF, 8, 1, ColorTable({0}), {})},
        {"two bits", MakeBmp(4, 1, 2, 0, ColorTable({0, 0, 0, 0}), {0, 0, 0, 0})},
        {"pixel offset past the end",
         [] {
             Bytes f = MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0});
             f[10] = 0xFF;
             f[11] = 0xFF;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.file), -1) << c.name;
        EXPECT_EQ(image_.pixels, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace vorna
