// The PNG and JPEG readers over files written here with libpng and libjpeg: every PNG colour type and
// depth, palettes with and without transparency, interlacing; grey, colour, progressive, truncated and
// CMYK JPEGs; chunks the reader has no use for, and chunks that claim more than the file holds. Nothing
// may reach the console and nothing may leak, also when a library error jumps out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/memory/tracked_memory.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics_image/image_fixtures.h"
#include "support/largest_allocation.h"

namespace vorna {
namespace {

using test::Append;
using test::Bytes;
using test::MakeJpeg;
using test::MakePng;
using test::PixelAt;
using test::PngChunk;
using test::PngLayout;
using namespace std::string_literals;

// Collects what is written to the process's stderr while it lives.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() { std::fclose(file_); }
    std::string Finish() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::string text;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text.push_back(static_cast<char>(c));
        return text;
    }

  private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

using PngJpegReader = test::ReaderTest;

PngLayout Layout(int colorType, int bitDepth, int width, int height) {
    PngLayout s;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    s.width = width;
    s.height = height;
    return s;
}

TEST_F(PngJpegReader, PngTrueColour) {
    // RGB 3 pixels wide: blue-green-red order, pitch 9 (not rounded).
    ASSERT_EQ(Read(ReadPngImage,
                   MakePng(Layout(PNG_COLOR_TYPE_RGB, 8, 3, 1), {{10, 20, 30, 40, 50, 60, 70, 80, 90}})),
              0);
    EXPECT_EQ(image_.pitch, 9);
    EXPECT_EQ(image_.format.bitDepth, 24);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x0A141Eu);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0x46505Au);

    // 16-bit RGBA keeps the high bytes.
    ASSERT_EQ(Read(ReadPngImage, MakePng(Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, 1),
                                         {{0x12, 0xFF, 0x34, 0x00, 0x56, 0x01, 0x78, 0x80}})),
              0);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x78123456u);

    ASSERT_EQ(
        Read(ReadPngImage, MakePng(Layout(PNG_COLOR_TYPE_RGB, 16, 1, 1), {{0xAB, 0, 0xCD, 0, 0xEF, 0}})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0xABCDEFu);
}

TEST_F(PngJpegReader, PngPalettes) {
    PngLayout s = Layout(PNG_COLOR_TYPE_PALETTE, 4, 3, 1);
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // 4-bit indices 2, 0, 1 stay indices, one byte a pixel, in their order.
    ASSERT_EQ(Read(ReadPngImage, MakePng(s, {{0x20, 0x10}})), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 1);
    EXPECT_EQ(PixelAt(image_, 0, 0), 2u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0u);
    EXPECT_EQ(PixelAt(image_, 2, 0), 1u);
    EXPECT_EQ(image_.format.palette[2].blue, 255);
    EXPECT_EQ(image_.format.palette[2].reserved, 0);
    EXPECT_EQ(image_.format.palette[3].red, 0);

    // With tRNS the palette expands to A8R8G8B8.
    s.bitDepth = 8;
    s.transparency = {0, 128};
    ASSERT_EQ(Read(ReadPngImage, MakePng(s, {{0, 1, 2}})), 0);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x00FF0000u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x8000FF00u);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0xFF0000FFu);
}

TEST_F(PngJpegReader, PngGreyKinds) {
    // Grey below 8 bits is spread to 8 bits; a grey-ramp palette image.
    ASSERT_EQ(Read(ReadPngImage, MakePng(Layout(PNG_COLOR_TYPE_GRAY, 1, 3, 1), {{0xA0}})), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 1);
    EXPECT_EQ(PixelAt(image_, 0, 0), 255u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0u);
    EXPECT_EQ(image_.format.palette[200].green, 200);

    ASSERT_EQ(Read(ReadPngImage, MakePng(Layout(PNG_COLOR_TYPE_GRAY, 16, 1, 1), {{0x9A, 0xBC}})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x9Au);

    // Grey with alpha keeps its alpha: grey in the low byte for all three colours, alpha above it.
    ASSERT_EQ(Read(ReadPngImage, MakePng(Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1), {{0x40, 0x80}})), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 2);
    EXPECT_EQ(image_.format.alphaMask, 0xFF00u);
    int r = 0, g = 0, b = 0, a = 0;
    ASSERT_EQ(ReadPixelColor(&image_, 0, 0, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, 0x40);
    EXPECT_EQ(b, 0x40);
    EXPECT_EQ(a, 0x80);

    // Grey with tRNS: the transparent grey gets alpha 0.
    PngLayout trns = Layout(PNG_COLOR_TYPE_GRAY, 8, 2, 1);
    trns.greyTransparency = true;
    trns.transparentGrey.gray = 7;
    ASSERT_EQ(Read(ReadPngImage, MakePng(trns, {{7, 9}})), 0);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x0007u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0xFF09u);
}

TEST_F(PngJpegReader, PngInterlacedMatchesPlain) {
    PngLayout s = Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 9);
    std::vector<Bytes> rows;
    for (int y = 0; y < 9; ++y) {
        Bytes row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(),
                       {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 7, 255});
        rows.push_back(row);
    }
    s.interlaced = true;
    ASSERT_EQ(Read(ReadPngImage, MakePng(s, rows)), 0);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(PixelAt(image_, x, y), 0xFF000000u | (x * 20u) << 16 | (y * 20u) << 8 | 7u)
                << x << "," << y;
        }
    }
}

TEST_F(PngJpegReader, PngDamagedFilesFailQuietly) {
    const Bytes good =
        MakePng(Layout(PNG_COLOR_TYPE_RGB, 8, 16, 16), std::vector<Bytes>(16, Bytes(48, 0x33)));
    StderrCapture capture;
    EXPECT_EQ(Read(ReadPngImage, Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))), -1);
    Bytes badCrc = good;
    badCrc[20] ^= 0xFF;  // inside IHDR
    EXPECT_EQ(Read(ReadPngImage, badCrc), -1);
    EXPECT_EQ(Read(ReadPngImage, Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}), -1);
    // Dimensions past the cap are refused by libpng before any row memory exists.
    Bytes huge = MakePng(Layout(PNG_COLOR_TYPE_GRAY, 8, 1, 1), {{0}});
    huge[16] = 0x00;
    huge[17] = 0x01;  // width 0x01000001
    EXPECT_EQ(Read(ReadPngImage, huge), -1);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(image_.pixels, nullptr);
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Compressed(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// A colour profile of its 128-byte header and an empty tag table.
Bytes MinimalColourProfile() {
    Bytes profile(132, 0);
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    put(0, 132);
    put(8, 0x02100000);
    std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
    std::memcpy(&profile[36], "acsp", 4);
    put(68, 0x0000F6D6);  // the D50 white point
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    return profile;
}

// One of each ancillary chunk that may stand between the header and the palette.
Bytes AncillaryChunks() {
    Bytes chunks;
    Append(chunks, PngChunk("gAMA", {0, 0, 0xB1, 0x8F}));
    // libpng takes a profile chunk only when it holds 11 bytes past its first 81, hence the long name.
    Bytes profile = Text("display profile: a header and an empty tag table\0\0"s);
    Append(profile, Compressed(MinimalColourProfile()));
    Append(chunks, PngChunk("iCCP", profile));
    Append(chunks, PngChunk("tEXt", Text("Title\0a test card"s)));
    Bytes compressedText = Text("Comment\0\0"s);
    Append(compressedText, Compressed(Text("drawn by hand")));
    Append(chunks, PngChunk("zTXt", compressedText));
    Append(chunks, PngChunk("iTXt", Text("Author\0\0\0en\0\0me"s)));
    Append(chunks, PngChunk("sPLT", Text("shades\0\x08\x10\x20\x30\xFF\x00\x01"s)));
    Append(chunks, PngChunk("eXIf", {'M', 'M', 0, 0x2A, 0, 0, 0, 8, 0, 0}));
    Bytes calibration = Text("depth\0"s);
    Append(calibration, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 2, 'm', 0, '0', 0, '1'});
    Append(chunks, PngChunk("pCAL", calibration));
    Append(chunks, PngChunk("sCAL", {1, '1', '.', '5', 0, '2', '.', '5'}));
    Append(chunks, PngChunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}));
    Append(chunks, PngChunk("oFFs", {0, 0, 0, 4, 0, 0, 0, 2, 0}));
    Append(chunks, PngChunk("tIME", {0x07, 0xE8, 1, 2, 3, 4, 5}));
    Append(chunks, PngChunk("prIv", Text("private")));
    return chunks;
}

// Chunks the reader has no use for change nothing; the palette and its transparency still count.
TEST_F(PngJpegReader, PngAncillaryChunksLeaveThePixelsAsTheyAre) {
    PngLayout s = Layout(PNG_COLOR_TYPE_PALETTE, 8, 3, 1);
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    s.transparency = {0, 128};
    const Bytes plain = MakePng(s, {{0, 1, 2}});
    Bytes annotated = test::SplicePng(plain, test::kPngHeaderEnd, AncillaryChunks());
    annotated = test::SplicePng(annotated, annotated.size() - test::kPngEndChunkSize,
                                PngChunk("tEXt", Text("Comment\0after the image"s)));
    StderrCapture capture;
    ASSERT_EQ(Read(ReadPngImage, annotated), 0);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(image_.width, 3);
    EXPECT_EQ(image_.format.alphaMask, 0xFF000000u);
    EXPECT_EQ(PixelAt(image_, 0, 0), 0x00FF0000u);
    EXPECT_EQ(PixelAt(image_, 1, 0), 0x8000FF00u);
    EXPECT_EQ(PixelAt(image_, 2, 0), 0xFF0000FFu);
}

// A chunk's length may claim far more than the file holds, before or after the image data. libpng's own
// bound on a chunk's size only warns, so the claim must never become a block of that size.
TEST_F(PngJpegReader, PngChunkClaimingMoreThanTheFileIsNotAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::uint32_t kClaimedLength = 754974729;
    const Bytes good = MakePng(Layout(PNG_COLOR_TYPE_RGB, 8, 1, 1), {{1, 2, 3}});
    const Bytes afterHeader(good.begin(), good.begin() + test::kPngHeaderEnd);
    const Bytes afterImageData(good.begin(), good.end() - test::kPngEndChunkSize);
    for (const char* type :
         {"IDAT", "PLTE", "tRNS", "bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP", "iTXt", "oFFs",
          "pCAL", "pHYs", "sBIT", "sCAL", "sPLT", "sRGB", "sTER", "tEXt", "tIME", "zTXt", "prIv"}) {
        for (const Bytes* start : {&afterHeader, &afterImageData}) {
            Bytes file = *start;
            Append(file, test::PngChunkStart(type, kClaimedLength));
            test::ResetLargestAllocation();
            EXPECT_EQ(Read(ReadPngImage, file), -1) << type << " in " << file.size() << " bytes";
            EXPECT_LT(test::LargestAllocation(), std::size_t{1} << 20)
                << type << " in " << file.size() << " bytes";
        }
    }
#else
    GTEST_SKIP() << "the heap's largest block is seen through the sanitizer's allocator";
#endif
}

Bytes Gradient(int width, int height, int components) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c)
                pixels.push_back(static_cast<std::uint8_t>(x * 4 + y * 2 + c * 40));
        }
    }
    return pixels;
}

// Largest difference between the decoded blue-green-red (or grey) pixels and the RGB (or grey) source.
int MaxError(const PIXELIMAGE& image, const Bytes& source, int components) {
    int worst = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch;
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < components; ++c) {
                const int decoded = row[x * components + (components == 3 ? 2 - c : 0)];
                const int original = source[(y * image.width + x) * components + c];
                worst = std::max(worst, std::abs(decoded - original));
            }
        }
    }
    return worst;
}

TEST_F(PngJpegReader, JpegGreyColourAndProgressive) {
    const int width = 24, height = 16;
    const Bytes grey = Gradient(width, height, 1);
    ASSERT_EQ(Read(ReadJpegImage, MakeJpeg({width, height, 1, false, 95}, grey)), 0);
    EXPECT_EQ(image_.format.bytesPerPixel, 1);
    EXPECT_EQ(image_.format.palette[100].red, 100);
    EXPECT_EQ(image_.pitch, width);
    EXPECT_LE(MaxError(image_, grey, 1), 8);

    const Bytes rgb = Gradient(width, height, 3);
    ASSERT_EQ(Read(ReadJpegImage, MakeJpeg({width, height, 3, false, 95}, rgb)), 0);
    EXPECT_EQ(image_.format.bitDepth, 24);
    EXPECT_EQ(image_.pitch, 3 * width);
    EXPECT_LE(MaxError(image_, rgb, 3), 12);

    ASSERT_EQ(Read(ReadJpegImage, MakeJpeg({width, height, 3, true, 95}, rgb)), 0);
    EXPECT_LE(MaxError(image_, rgb, 3), 12);
}

TEST_F(PngJpegReader, JpegTruncatedDecodesWhatItHas) {
    // Noise above a mid-grey base, so that most of the file is entropy-coded data.
    const int width = 64, height = 64;
    Bytes rgb(width * height * 3);
    std::uint32_t seed = 12345;
    for (std::uint8_t& v : rgb) {
        seed = seed * 1103515245 + 12345;
        v = static_cast<std::uint8_t>(0x70 + ((seed >> 16) & 0x1F));
    }
    const Bytes whole = MakeJpeg({width, height, 3, false, 90}, rgb);
    StderrCapture capture;
    ASSERT_EQ(
        Read(ReadJpegImage, Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3))),
        0);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(image_.width, width);
    EXPECT_EQ(image_.height, height);
    // The first rows came from real data.
    EXPECT_LE(MaxError(PIXELIMAGE{image_.format, width, 8, image_.pitch, image_.pixels, 0}, rgb, 3), 40);
}

TEST_F(PngJpegReader, JpegRefusals) {
    StderrCapture capture;
    EXPECT_EQ(Read(ReadJpegImage, Bytes{}), -1);
    EXPECT_EQ(Read(ReadJpegImage, Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}), -1);
    // CMYK is refused rather than copied as three-byte pixels.
    EXPECT_EQ(Read(ReadJpegImage, MakeJpeg({8, 8, 4, false, 90}, Bytes(8 * 8 * 4, 0x40))), -1);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(image_.pixels, nullptr);
}

}  // namespace
}  // namespace vorna
