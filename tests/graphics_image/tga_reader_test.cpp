// The TGA reader: colour-mapped and true-colour images, raw and run-length, every row and column order,
// and the refused variants.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/tracked_memory.h"
#include "graphics_image/image_fixtures.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

using test::Append;
using test::Bytes;
using test::MakeTgaHeader;
using test::PixelAt;

// Each test reads through ReadTgaImage via the shared ReaderTest fixture, which keeps the decoded
// result in image_ between the read and the checks.
class TgaReader : public test::ReaderTest {
  protected:
    using test::ReaderTest::Read;
    // Returns 0 when the file is decoded and -1 when it is refused; RefusedVariants shows a
    // refusal also leaves image_.pixels null.
    int Read(const Bytes& file) { return Read(ReadTgaImage, file); }
};

// Descriptor bit for rows stored top row first; without it the first stored row becomes the bottom
// row, as in case {0, 3, 4, 1} below.
constexpr int kTopDown = 0x20;
// Descriptor bit for pixels stored right to left within a row.
constexpr int kRightToLeft = 0x10;

// Each 24-bit pixel is stored low byte first, so the bytes 1, 0, 0 read as the value 1, and the
// stored order 1, 2, 3, 4 traces to every corner.
TEST_F(TgaReader, TrueColourInEveryOrder) {
    // Type 2, 24 bits, 2 x 2 pixels 1, 2 / 3, 4 as stored.
    const Bytes pixels = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    // Expected values at three corners for one descriptor; e.g. right-to-left and bottom-up puts
    // the last stored pixel, 4, at the top left.
    struct Case {
        int descriptor;
        std::uint32_t topLeft, topRight, bottomLeft;
    } cases[] = {
        {kTopDown, 1, 2, 3},
        {0, 3, 4, 1},
        {kTopDown | kRightToLeft, 2, 1, 4},
        {kRightToLeft, 4, 3, 2},
    };
    for (const Case& c : cases) {
        Bytes file = MakeTgaHeader(2, 2, 2, 24, c.descriptor);
        Append(file, pixels);
        ASSERT_EQ(Read(file), 0) << c.descriptor;
        // Two 3-byte pixels give a pitch of 6, so no row padding is added.
        EXPECT_EQ(image_.pitch, 6);
        EXPECT_EQ(PixelAt(image_, 0, 0), c.topLeft) << c.descriptor;
        EXPECT_EQ(PixelAt(image_, 1, 0), c.topRight) << c.descriptor;
        EXPECT_EQ(PixelAt(image_, 0, 1), c.bottomLeft) << c.descriptor;
    }
}

TEST_F(TgaReader, SixteenAndThirtyTwoBitFormats) {
    // 0x1F, 0x80 read little-endian give 0x801F; the masks show a 5-5-5 layout with the top bit
    // unused rather than alpha.
    Bytes file = MakeTgaHeader(2, 1, 1, 16, kTopDown);
    Append(file, {0x1F, 0x80});
    ASSERT_EQ(Read(file), 0);
    EXPECT_EQ(image_.format.redMask, 0x7C00u);
    EXPECT_EQ(image_.format.unusedMask, 0x8000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x801Fu);

    file = MakeTgaHeader(2, 1, 1, 32, kTopDown);
    // Four bytes 1, 2, 3, 4 read as 0x04030201, with alpha in the top byte.
    Append(file, {1, 2, 3, 4});
    ASSERT_EQ(Read(file), 0);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x04030201u);
}

TEST_F(TgaReader, ColourMappedRawAndRunLength) {
    // Type 1: a map of 2 entries starting at index 5, 24-bit entries; an image ID is skipped first.
    Bytes file = MakeTgaHeader(1, 3, 1, 8, kTopDown, 1, 5, 2, 24, 3);
    // Three ID bytes, two map entries of three bytes, then the indices 5, 6 and 0; index 5 picks
    // bytes 0x10, 0x20, 0x30, read as 0x302010.
    Append(file, {'i', 'd', '!', 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 5, 6, 0});
    ASSERT_EQ(Read(file), 0);
    // The output depth follows the 24-bit map entries, not the 8-bit indices.
    EXPECT_EQ(image_.format.bitDepth, 24);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x302010u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x605040u);
    // Index 0 is below the map's first entry, 5.
    EXPECT_EQ(PixelAt(image_, 2, 0), 0u);  // unmapped entries are black

    // Type 9: run of 2 of index 0, then raw 1 of index 1.
    file = MakeTgaHeader(9, 3, 1, 8, kTopDown, 1, 0, 2, 16);
    // Map entries 0x7FFF and 0x7C00 come first; 0x81 is a run packet of 2 copies of index 0, and
    // 0x00 a raw packet of 1 index, index 1.
    Append(file, {0xFF, 0x7F, 0x00, 0x7C, 0x81, 0x00, 0x00, 0x01});
    ASSERT_EQ(Read(file), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x7FFFu);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x7FFFu);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0x7C00u);

    // A map reaching past 256 entries keeps the entries that fit and reads the pixels after it.
    file = MakeTgaHeader(1, 1, 1, 8, kTopDown, 1, 255, 3, 24);
    Append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 255});
    ASSERT_EQ(Read(file), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x030201u);
}

TEST_F(TgaReader, RunLengthTrueColourWithAndWithoutFooter) {
    // Type 10: a run of 3 and a raw packet of 1; the data runs to the end, or to the footer.
    Bytes data = {0x82, 9, 8, 7, 0x00, 1, 2, 3};
    Bytes plain = MakeTgaHeader(10, 4, 1, 24, kTopDown);
    Append(plain, data);
    ASSERT_EQ(Read(plain), 0);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0x070809u);
    EXPECT_EQ(PixelAt(image_, 3, 0), 0x030201u);

    Bytes footed = plain;
    // The footer bytes after the pixel data must not change the decoded pixels.
    Append(footed, test::TgaFooter());
    ASSERT_EQ(Read(footed), 0);
    EXPECT_EQ(PixelAt(image_, 3, 0), 0x030201u);

    // Data that ends early leaves the rest black; a run is never longer than the image.
    Bytes shortData = MakeTgaHeader(10, 4, 1, 24, kTopDown);
    // A run of 2, then a raw packet whose pixel has only one of its three bytes, so pixel 2 stays
    // 0.
    Append(shortData, {0x81, 1, 1, 1, 0x00, 2});
    ASSERT_EQ(Read(shortData), 0);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x010101u);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0u);
    Bytes longRun = MakeTgaHeader(10, 4, 1, 24, kTopDown);
    // 0xFF asks for a run of 128 on a 4-pixel image; it is cut at the image's end instead of
    // failing.
    Append(longRun, {0xFF, 1, 1, 1});
    ASSERT_EQ(Read(longRun), 0);
    EXPECT_EQ(PixelAt(image_, 3, 0), 0x010101u);
}

TEST_F(TgaReader, ARunPastTheImageIsLoggedOncePerFile) {
    struct Case {
        const char* name;
        int type;
        Bytes data;
        int lines;
    } cases[] = {
        {"true colour", 10, {0x81, 1, 1, 1, 0xFF, 2, 2, 2}, 1},
        {"colour mapped", 9, {0x01, 0, 0, 0xFF, 0}, 1},
        {"runs that fit", 10, {0x81, 1, 1, 1, 0x81, 2, 2, 2}, 0},
    };
    // The log is read before and after each file so that only the lines from that read are
    // counted.
    test::OpenTestLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.type == 9 ? MakeTgaHeader(9, 4, 1, 8, kTopDown, 1, 0, 1, 24)
                                 : MakeTgaHeader(10, 4, 1, 24, kTopDown);
        // The one-entry map holding 1, 1, 1, so index 0 gives the same first pixel as the
        // true-colour cases.
        if (c.type == 9) Append(file, {1, 1, 1});
        Append(file, c.data);
        const std::size_t logBefore = test::ReadTestLog().size();
        ASSERT_EQ(Read(file), 0);
        EXPECT_EQ(PixelAt(image_, 0, 0), 0x010101u);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(
            test::CountInLog(log, "ＴＧＡのランレングスデータが画像の範囲を超えていたので切り詰めました"),
            c.lines)
            << log;
    }
}

TEST_F(TgaReader, ADamagedColourMapStillReadsButIsLogged) {
    constexpr const char* kPastTable =
        "ＴＧＡのカラーマップが２５６色の範囲を超えていたので超えた分は読み飛ばしました";
    constexpr const char* kOutsideMap =
        "ＴＧＡの画素の色番号がカラーマップの範囲外だったので０の色にしました";
    struct Case {
        const char* name;
        int first, length;  // of the map, 24-bit entries of 1, 2, 3, then 4, 5, 6 ...
        std::uint8_t index;
        std::uint32_t pixel;
        int pastTableLines, outsideMapLines;
    } cases[] = {
        {"map past 256 entries", 255, 3, 255, 0x030201, 1, 0},
        {"index past the map's end", 0, 2, 2, 0, 0, 1},
        {"index before the map's first entry", 5, 2, 4, 0, 0, 1},
        {"sound map", 5, 2, 6, 0x060504, 0, 0},
    };
    test::OpenTestLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MakeTgaHeader(1, 1, 1, 8, kTopDown, 1, c.first, c.length, 24);
        // Entry bytes are numbered 1, 2, 3, then 4, 5, 6, so the sound map's index 6, its second
        // entry, gives 0x060504.
        for (int entry = 0; entry < 3 * c.length; ++entry)
            file.push_back(static_cast<std::uint8_t>(entry + 1));
        file.push_back(c.index);
        const std::size_t logBefore = test::ReadTestLog().size();
        // Both damage kinds still decode with result 0; they only add log lines.
        ASSERT_EQ(Read(file), 0);
        EXPECT_EQ(PixelAt(image_, 0, 0), c.pixel);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(test::CountInLog(log, kPastTable), c.pastTableLines) << log;
        EXPECT_EQ(test::CountInLog(log, kOutsideMap), c.outsideMapLines) << log;
    }
}

TEST_F(TgaReader, RefusedVariants) {
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"greyscale type 3", MakeTgaHeader(3, 1, 1, 8, kTopDown)},
        {"type 0", MakeTgaHeader(0, 1, 1, 24, kTopDown)},
        {"8193 wide", MakeTgaHeader(2, 8193, 1, 24, kTopDown)},
        {"15-bit pixels", MakeTgaHeader(2, 1, 1, 15, kTopDown)},
        {"zero height", MakeTgaHeader(2, 1, 0, 24, kTopDown)},
        {"short raw pixels",
         [] {
             // 8192 square at 32 bits with only three pixel bytes; short raw data is refused,
             // unlike run-length data that ends early, which is read with black filling.
             Bytes f = MakeTgaHeader(2, 8192, 8192, 32, kTopDown);
             Append(f, {1, 2, 3});
             return f;
         }()},
        {"short header", {0, 0, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.file), -1) << c.name;
        // A refused read must leave no pixel buffer behind.
        EXPECT_EQ(image_.pixels, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace vorna
