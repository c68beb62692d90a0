// The load road: reader order and rewinding, files and memory, the "_a" alpha image rule, mirroring and
// bitmap output, and failures that leave no stream open and no block behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "graphics/image/image_load.h"
#include "graphics_image/image_fixtures.h"

namespace vorna {
namespace {

using test::Bytes;
using test::PixelAt;

std::string AlphaName(const char* name) {
    char out[kMaxPath];
    EXPECT_EQ(MakeAlphaFileName(out, name), 0) << name;
    return out;
}

TEST(AlphaFileName, UnderscoreABeforeTheLastDot) {
    EXPECT_EQ(AlphaName("resource/image/bg_stage1.png"), "resource/image/bg_stage1_a.png");
    EXPECT_EQ(AlphaName("image"), "image_a");
    EXPECT_EQ(AlphaName("data.old/tile"), "data_a.old/tile");
    // Shift-JIS "画像" before the dot: the double-byte characters stay whole.
    SetCharCodeType(CHARCODE_SJIS);
    EXPECT_EQ(AlphaName("\x89\xe6\x91\x9c.bmp"), "\x89\xe6\x91\x9c_a.bmp");

    // The name is built in 260 bytes: 257 bytes of path fit, 258 are refused rather than overrun.
    char out[kMaxPath];
    EXPECT_EQ(MakeAlphaFileName(out, (std::string(253, 'x') + ".png").c_str()), 0);
    EXPECT_EQ(std::strlen(out), 259u);
    EXPECT_EQ(MakeAlphaFileName(out, (std::string(254, 'x') + ".png").c_str()), -1);
}

const Bytes& SmallPng() {
    static const Bytes png = test::MakePng(
        [] {
            test::PngLayout s;
            s.width = 2;
            s.height = 1;
            return s;
        }(),
        {{1, 2, 3, 4, 5, 6}});
    return png;
}

Bytes SmallBmp(std::uint8_t blue) {
    return test::MakeBmp(2, 1, 24, 0, {}, {blue, 0, 0, 7, 0, 0, 0, 0});
}

class ImageLoad : public testing::Test {
  protected:
    void SetUp() override { liveBlocks_ = g_trackedMemory.liveCount; }
    void TearDown() override {
        FreePixelImage(&color_);
        FreePixelImage(&alpha_);
        g_imageLayer.userReaderCount = 0;
        EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_) << "blocks or streams left behind";
    }
    PIXELIMAGE color_{};
    PIXELIMAGE alpha_{};
    int liveBlocks_ = 0;
};

int g_userReaderCalls = 0;
std::int32_t g_userReaderStart = -1;

// A user reader that looks at its start position and declines.
int DecliningReader(STREAMSOURCE* source, PIXELIMAGE*) {
    ++g_userReaderCalls;
    g_userReaderStart = source->ops.tell(source->stream);
    std::uint8_t skip[4];
    source->ops.read(skip, 1, sizeof(skip), source->stream);
    return -1;
}

TEST_F(ImageLoad, ReadersAreTriedInOrderFromTheStart) {
    // A PNG is refused by the BMP and JPEG readers, rewound each time, and accepted by the PNG reader.
    g_imageLayer.userReaders[0] = DecliningReader;
    g_imageLayer.userReaders[1] = DecliningReader;
    g_imageLayer.userReaderCount = 2;
    g_userReaderCalls = 0;
    const Bytes& png = SmallPng();
    ASSERT_EQ(LoadPixelImage(nullptr, png.data(), static_cast<std::int32_t>(png.size()), 1, &color_, 0), 0);
    EXPECT_EQ(g_userReaderCalls, 2);
    EXPECT_EQ(g_userReaderStart, 0);
    EXPECT_EQ(color_.format.bitDepth, 24);
    EXPECT_EQ(PixelAt(color_, 1, 0), 0x040506u);

    const Bytes junk(64, 0x42);
    FreePixelImage(&color_);
    EXPECT_EQ(LoadPixelImage(nullptr, junk.data(), 64, 1, &color_, 0), -1);
    EXPECT_EQ(color_.pixels, nullptr);
}

TEST_F(ImageLoad, FilesWithAndWithoutAlphaImage) {
    test::WriteFile("tile.bmp", SmallBmp(1));
    test::WriteFile("tile_a.bmp", SmallBmp(200));
    test::WriteFile("lone.bmp", SmallBmp(3));
    test::WriteFile("broken.png", Bytes(SmallPng().begin(), SmallPng().begin() + 30));

    EXPECT_EQ(LoadImagePair("tile.bmp", nullptr, 0, 0, nullptr, 0, ALPHASOURCE_FILE, &color_, &alpha_, 0), 0);
    EXPECT_EQ(PixelAt(color_, 0, 0), 1u);
    EXPECT_EQ(PixelAt(alpha_, 0, 0), 200u);
    FreePixelImage(&color_);
    FreePixelImage(&alpha_);

    // No "_a" file: the colour image alone, the alpha image left empty.
    EXPECT_EQ(LoadImagePair("lone.bmp", nullptr, 0, 0, nullptr, 0, ALPHASOURCE_FILE, &color_, &alpha_, 0), 1);
    EXPECT_EQ(alpha_.pixels, nullptr);
    FreePixelImage(&color_);

    // The alpha image given in memory, mirrored with the colour image.
    const Bytes alphaBmp = SmallBmp(9);
    EXPECT_EQ(
        LoadImagePair("tile.bmp", nullptr, 0, 0, alphaBmp.data(), static_cast<std::int32_t>(alphaBmp.size()),
                      ALPHASOURCE_MEMORY, &color_, &alpha_, 1),
        0);
    EXPECT_EQ(PixelAt(color_, 0, 0), 7u);
    EXPECT_EQ(PixelAt(alpha_, 1, 0), 9u);
    FreePixelImage(&color_);
    FreePixelImage(&alpha_);

    EXPECT_EQ(LoadImagePair("missing.png", nullptr, 0, 0, nullptr, 0, ALPHASOURCE_FILE, &color_, &alpha_, 0),
              -1);
    // An unreadable file: every reader refuses, the stream is closed, nothing stays allocated.
    EXPECT_EQ(LoadPixelImage("broken.png", nullptr, 0, 0, &color_, 0), -1);
    EXPECT_EQ(color_.pixels, nullptr);
}

TEST_F(ImageLoad, BitmapOutput) {
    test::WriteFile("strip.bmp", test::MakeBmp(2, 1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}));
    DIBINFO* header = nullptr;
    void* bits = nullptr;
    // 24-bit rows of width 2 already have the bitmap pitch: the bits are the image's own buffer.
    ASSERT_EQ(LoadPixelImageOrDib("strip.bmp", nullptr, 0, 0, 1, 0, nullptr, &header, &bits), 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->header.bitCount, 24);
    EXPECT_EQ(header->header.height, -1);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[3], 4);
    FreeTrackedMemory(bits);
    FreeTrackedMemory(header);

    // A PNG of pitch 6 is copied into rows of 8.
    const Bytes& png = SmallPng();
    ASSERT_EQ(LoadPixelImageOrDib(nullptr, png.data(), static_cast<std::int32_t>(png.size()), 1, 1, 1,
                                  nullptr, &header, &bits),
              0);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[0], 6);  // mirrored: the second pixel first
    FreeTrackedMemory(bits);
    FreeTrackedMemory(header);
}

}  // namespace
}  // namespace vorna
