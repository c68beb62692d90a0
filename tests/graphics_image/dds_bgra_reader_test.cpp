// The DDS and BGRA readers: DXT1-5 and RGB surfaces with mip chains, D3DFORMAT codes, and the two depths
// of the raw BGRA form.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/memory/tracked_memory.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics_image/image_fixtures.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

using test::Bytes;
using test::DdsLayout;
using test::FourCc;
using test::MakeDds;
using test::PixelAt;

using DdsBgraReader = test::ReaderTest;

// Builds a DXT layout from a four-character name; every other field keeps the DdsLayout defaults,
// so only the FourCC and the size differ between the tests that use it.
DdsLayout Dxt(const char* name, int width, int height) {
    DdsLayout s;
    s.fourCc = FourCc(name);
    s.width = width;
    s.height = height;
    return s;
}

TEST_F(DdsBgraReader, DxtKindsAndTheirSizes) {
    const char* names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    // Index i maps to format.kind i + 1. DXT1 blocks are 8 bytes and the others 16; over the 16
    // pixels of a 4 x 4 block that gives the 4 and 8 bit depths checked below.
    for (int i = 0; i < 5; ++i) {
        const int blockBytes = i == 0 ? 8 : 16;
        // 6 x 5 pixels take 2 x 2 whole blocks.
        ASSERT_EQ(Read(ReadDdsImage, MakeDds(Dxt(names[i], 6, 5), Bytes(4 * blockBytes, 0xFF))), 0)
            << names[i];
        EXPECT_EQ(image_.format.kind, i + 1);
        EXPECT_EQ(image_.format.bitDepth, i == 0 ? 4 : 8);
        // Before decoding, the compressed surface has no row pitch, and its size is counted in
        // blocks: 6 x 5 rounds up to 2 x 2 blocks, so 32 bytes for DXT1 and 64 for the rest.
        EXPECT_EQ(image_.pitch, 0);
        EXPECT_EQ(ComputePixelImageSize(&image_), 4 * blockBytes);
        // The decoded image has every one of its pixels defined.
        ASSERT_EQ(DecodeDxtPixelImage(&image_), 0);
        // After decoding, rows are 6 pixels x 4 bytes = 24.
        EXPECT_EQ(image_.pitch, 24);
        // (5, 4) is the last pixel and lies in a partly covered block. The mask drops the top
        // byte, so only the colour of the all-0xFF blocks is checked.
        EXPECT_EQ(PixelAt(image_, 5, 4) & 0xFFFFFF, 0xFFFFFFu) << names[i];
    }
    // One block short of the whole-block size is refused.
    EXPECT_EQ(Read(ReadDdsImage, MakeDds(Dxt("DXT1", 6, 5), Bytes(24, 0))), -1);
}

TEST_F(DdsBgraReader, MipChainOfDxt5) {
    DdsLayout s = Dxt("DXT5", 64, 64);
    s.flags |= 0x20000;
    s.caps |= 0x400008;
    s.mipCount = 7;
    // DXT5 levels 64, 32, 16, 8 and 4 take 256, 64, 16, 4 and 1 blocks of 16 bytes; levels 2 and 1
    // still need one whole block each.
    const std::int64_t chain = 4096 + 1024 + 256 + 64 + 16 + 16 + 16;
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(s, Bytes(chain, 0))), 0);
    EXPECT_EQ(image_.mipLevels, 7);
    EXPECT_EQ(ComputePixelImageSize(&image_), chain);

    // A level count beyond the chain to 1 x 1 is cut to it.
    s.mipCount = 0xFFFFFFFF;
    // A chain from 64 down to 1 has 7 levels, so a count of 0xFFFFFFFF is cut to 7.
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(s, Bytes(chain, 0))), 0);
    EXPECT_EQ(image_.mipLevels, 7);

    // Without the mip-map caps the count is ignored.
    s.caps = 0x1000;
    // With caps back at the default, the top level's 4096 bytes are enough and no levels are
    // recorded.
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(s, Bytes(4096, 0))), 0);
    EXPECT_EQ(image_.mipLevels, 0);
}

TEST_F(DdsBgraReader, PlainSurfaces) {
    // FourCC 21 (A8R8G8B8) without the pitch flag: pitch width x 4.
    DdsLayout code = Dxt("DXT1", 2, 1);
    code.fourCc = 21;
    // Two 4-byte pixels; PixelAt reads them little-endian, so bytes 5, 6, 7, 8 become 0x08070605.
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(code, {1, 2, 3, 4, 5, 6, 7, 8})), 0);
    EXPECT_EQ(image_.pitch, 8);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x08070605u);

    // RGB masks from the header, pitch from the header when flagged.
    DdsLayout rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.pixelFlags = 0x40;
    rgb.rgbBits = 16;
    rgb.masks[0] = 0xF800;
    rgb.masks[1] = 0x07E0;
    rgb.masks[2] = 0x001F;
    rgb.flags |= 0x8;
    // Rows of two 16-bit pixels need 4 bytes; the flagged pitch of 6 adds padding, so two rows
    // take 12 bytes.
    rgb.pitch = 6;
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(rgb, Bytes(12, 0x11))), 0);
    EXPECT_EQ(image_.pitch, 6);
    // The mask 0x07E0 covers 6 bits.
    EXPECT_EQ(image_.format.greenWidth, 6);

    // Masks of 0 are accepted as absent channels; decoding them divides by nothing.
    rgb.masks[1] = 0;
    // Green is removed. With pixel bytes 0xFFFF, red under 0xF800 still reads 255 while green
    // reads 0.
    ASSERT_EQ(Read(ReadDdsImage, MakeDds(rgb, Bytes(12, 0xFF))), 0);
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(ReadPixelColor(&image_, 0, 0, &r, &g, &b, nullptr), 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(r, 255);
}

TEST_F(DdsBgraReader, ColourMasksAllZeroStillReadButAreLogged) {
    struct Case {
        const char* name;
        std::uint32_t masks[4];
        int lines;
    } cases[] = {
        {"all four zero", {0, 0, 0, 0}, 1},
        {"alpha alone", {0, 0, 0, 0xFF000000}, 1},
        {"one colour channel", {0xFF0000, 0, 0, 0}, 0},
    };
    test::OpenTestLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DdsLayout rgb;
        rgb.width = rgb.height = 2;
        rgb.pixelFlags = 0x40;
        rgb.rgbBits = 32;
        std::copy(std::begin(c.masks), std::end(c.masks), rgb.masks);
        // The log length is taken before each read, so only the lines from this case are counted.
        const std::size_t logBefore = test::ReadTestLog().size();
        ASSERT_EQ(Read(ReadDdsImage, MakeDds(rgb, Bytes(16, 0x80))), 0);
        int g = -1, b = -1;
        EXPECT_EQ(ReadPixelColor(&image_, 1, 1, nullptr, &g, &b, nullptr), 0);
        // Green and blue masks are zero in every case, so both read 0. An alpha mask alone is
        // logged as if all four masks were zero.
        EXPECT_EQ(g | b, 0);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(test::CountInLog(log, "ＤＤＳファイルの色のビットマスクが全て０なので画素は黒になります"),
                  c.lines)
            << log;
    }
}

TEST_F(DdsBgraReader, RefusedSurfaces) {
    DdsLayout luminance;
    luminance.pixelFlags = 0x20000;
    DdsLayout unknownCode = Dxt("ATI2", 4, 4);
    DdsLayout narrowPitch;
    narrowPitch.pixelFlags = 0x40;
    narrowPitch.rgbBits = 32;
    narrowPitch.flags |= 0x8;
    narrowPitch.pitch = 4;
    // Copies the pitch flag and the pitch of 4 as well, so 12 bits is not the only thing this case
    // changes.
    DdsLayout oddBits = narrowPitch;
    oddBits.rgbBits = 12;
    DdsLayout huge = Dxt("DXT1", 1 << 20, 4);
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"luminance", MakeDds(luminance, Bytes(64, 0))},
        {"unknown FourCC", MakeDds(unknownCode, Bytes(64, 0))},
        {"pitch below a row", MakeDds(narrowPitch, Bytes(256, 0))},
        {"12-bit pixels", MakeDds(oddBits, Bytes(256, 0))},
        {"past the dimension cap", MakeDds(huge, Bytes(64, 0))},
        {"short data", MakeDds(Dxt("DXT5", 8, 8), Bytes(63, 0))},
        {"not DDS", {'D', 'D', 'X', ' '}},
    };
    // The "short data" case is one byte under 8 x 8 DXT5's 4 blocks x 16 = 64. Every refusal must
    // also leave no pixel buffer behind.
    for (const Case& c : cases) {
        EXPECT_EQ(Read(ReadDdsImage, c.file), -1) << c.name;
        EXPECT_EQ(image_.pixels, nullptr) << c.name;
    }
}

TEST_F(DdsBgraReader, BgraEightAndSixteenBits) {
    // Depth 0x08080808 is the eight-bit form and 0x10101010 the sixteen-bit form named by the
    // test.
    ASSERT_EQ(Read(ReadBgraImage, test::MakeBgra(0x08080808, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8})), 0);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(image_.pitch, 8);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x08070605u);

    // 16-bit channels keep their high bytes, whatever the low bytes are.
    ASSERT_EQ(Read(ReadBgraImage, test::MakeBgra(0x10101010, 1, 1, {0xFF, 18, 0x00, 20, 0x7F, 22, 0x01, 24})),
              0);
    // The little-endian channels are (0xFF,18), (0x00,20), (0x7F,22) and (0x01,24); their high
    // bytes 0x12, 0x14, 0x16 and 0x18 build 0x18161412.
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x18161412u);

    // A 2 x 2 image needs 16 bytes and only 3 are given. The lines below give a 16-bit pixel 7 of
    // its 8 bytes, an unaccepted depth and a negative width.
    EXPECT_EQ(Read(ReadBgraImage, test::MakeBgra(0x08080808, 2, 2, {1, 2, 3})), -1);
    EXPECT_EQ(Read(ReadBgraImage, test::MakeBgra(0x10101010, 1, 1, {1, 2, 3, 4, 5, 6, 7})), -1);
    EXPECT_EQ(Read(ReadBgraImage, test::MakeBgra(0x20202020, 1, 1, {1, 2, 3, 4})), -1);
    EXPECT_EQ(Read(ReadBgraImage, test::MakeBgra(0x08080808, -1, 1, {1, 2, 3, 4})), -1);
}

}  // namespace
}  // namespace vorna
