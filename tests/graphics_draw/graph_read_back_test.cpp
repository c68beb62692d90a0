// Reading a rectangle of a graph back into a pixel image: the same pixels whether the graph lies in one
// texture, in several, or in the software renderer's memory, and for palette images (kept as indices by
// the software renderer) the colours of their palette.
#include "draw_test_support.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>

#include "graphics/draw/graph_read_back.h"
#include "graphics/load/graph_load.h"
#include "graphics_image/image_fixtures.h"

namespace vorna {
namespace {

// Red follows x, green follows y, blue is 0x55. For example, (10, 10) gives 0x383855. Past x = 59,
// red carries above bit 23, which the callers mask off.
std::uint32_t Named(int x, int y) {
    return static_cast<std::uint32_t>(0x10 + x * 4) << 16 | static_cast<std::uint32_t>(0x10 + y * 4) << 8 |
           0x55;
}

class GraphReadBackTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    // Each test starts on its back end with default colour bits.
    void SetUp() override { ASSERT_TRUE(Start(GetParam())); }

    // Assumes 4 bytes a pixel and masks off the top byte.
    static std::uint32_t Rgb(const PIXELIMAGE& image, int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, 4);
        return value & test::kRgb;
    }
};

TEST_P(GraphReadBackTest, RectangleAcrossTilesReadsLikeOneTile) {
    // 0 keeps the 32 x 32 graph in one texture. 16 splits it into 2 x 2 tiles, and the rectangle
    // 10..20 then crosses both tile edges at 16.
    for (int tileSize : {0, 16}) {
        SCOPED_TRACE(tileSize);
        // MakeGraph copies settings_ at each call, so the new tile size reaches only graphs made
        // after this.
        settings_.maxTileSize = tileSize;
        const int graph = MakeGraph(32, 32, Named);
        ASSERT_NE(graph, -1);
        if (GetParam() != test::DrawBackend::Software) {
            // The tile count is checked only on the fake device.
            EXPECT_EQ(GetGraphEntry(graph, 0)->tileCount, tileSize == 0 ? 1 : 4);
        }
        PIXELIMAGE image{};
        // Right and bottom are exclusive: 10..20 gives 10 x 10.
        const INTRECT rect{10, 10, 20, 20};
        ASSERT_EQ(ReadGraphToPixelImage(graph, &image, &rect), 0);
        ASSERT_EQ(image.width, 10);
        ASSERT_EQ(image.height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) EXPECT_EQ(Rgb(image, x, y), Named(10 + x, 10 + y)) << x << "," << y;
        }
        FreePixelImage(&image);
    }
}

TEST_P(GraphReadBackTest, WholeGraphAndRefusals) {
    const int graph = MakeGraph(12, 6, Named);
    ASSERT_NE(graph, -1);
    PIXELIMAGE image{};
    // A null rectangle reads the whole 12 x 6 graph.
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, nullptr), 0);
    EXPECT_EQ(image.width, 12);
    EXPECT_EQ(image.height, 6);
    EXPECT_EQ(Rgb(image, 11, 5), Named(11, 5));
    FreePixelImage(&image);
    const INTRECT outside{20, 20, 30, 30};
    // A rectangle wholly outside the graph, and an invalid handle, are both refused with -1.
    EXPECT_EQ(ReadGraphToPixelImage(graph, &image, &outside), -1);
    EXPECT_EQ(ReadGraphToPixelImage(-1, &image, nullptr), -1);
}

TEST_P(GraphReadBackTest, GraphWiderThanTheScreenReadsBeyondTheScreenEdge) {
    const int graph = MakeGraph(700, 8, Named);
    ASSERT_NE(graph, -1);
    PIXELIMAGE image{};
    // Starts at x = 650, past the 640-pixel screen.
    const INTRECT beyond{650, 0, 660, 8};
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, &beyond), 0);
    // Pixel (3, 2) of the read is graph pixel (653, 2). Named gives red 0x10 + 2612 = 0xA44,
    // masked to 0x44, so the expected value is 0x441855.
    EXPECT_EQ(Rgb(image, 3, 2), Named(653, 2) & test::kRgb);
    FreePixelImage(&image);
}

// Palette files of every reader that gives one-byte pixels. Each is 16 x 8 with two colours, the left
// and right halves, so that an 8 x 8 grey JPEG block is flat and decodes to its level exactly.
struct PaletteFile {
    const char* name;
    test::Bytes data;
    std::uint32_t left, right;  // 0xRRGGBB
};

// Packs one 16-pixel row at bitCount bits a pixel, first pixel in the high bits. left goes to x <
// 8 and right to the rest. For example, bitCount 4 with 1 and 2 gives four 0x11 bytes, then four
// 0x22 bytes.
test::Bytes HalvesIndices(int bitCount, int left, int right) {
    test::Bytes row;
    for (int x = 0; x < 16; x += 8 / bitCount) {
        int byte = 0;
        for (int i = 0; i < 8 / bitCount; ++i) byte = byte << bitCount | (x + i < 8 ? left : right);
        row.push_back(static_cast<std::uint8_t>(byte));
    }
    return row;
}

// Indices 1 and 2 pick the second and third table entries, so the first entry never appears in the
// image.
test::Bytes PaletteBmp(int bitCount) {
    test::Bytes pixels;
    for (int y = 0; y < 8; ++y) test::Append(pixels, HalvesIndices(bitCount, 1, 2));
    return test::MakeBmp(16, 8, bitCount, 0, test::ColorTable({0x102030, 0xC04080, 0x30D0A0}), pixels);
}

test::Bytes PalettePng(int colorType) {
    test::PngLayout layout;
    layout.width = 16;
    layout.height = 8;
    layout.colorType = colorType;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        layout.palette = {{0, 0, 0}, {0xC0, 0x40, 0x80}, {0x30, 0xD0, 0xA0}};
    // A palette PNG stores indices 1 and 2. A grey PNG stores the levels themselves, read back as
    // 0x484848 and 0xB0B0B0.
    const int left = colorType == PNG_COLOR_TYPE_PALETTE ? 1 : 0x48;
    const int right = colorType == PNG_COLOR_TYPE_PALETTE ? 2 : 0xB0;
    return test::MakePng(layout, std::vector<test::Bytes>(8, HalvesIndices(8, left, right)));
}

test::Bytes GreyJpeg() {
    // One 16 x 8 grey channel at quality 100, with the same two levels as the grey PNG.
    return test::MakeJpeg({16, 8, 1, false, 100}, [] {
        test::Bytes pixels;
        for (int y = 0; y < 8; ++y) test::Append(pixels, HalvesIndices(8, 0x48, 0xB0));
        return pixels;
    }());
}

// Must match the number of entries in files, since the instantiation's Range runs up to it.
constexpr int kPaletteFileCount = 5;

const PaletteFile& PaletteFileAt(int index) {
    // Built once, on the first call. Both the test body and the name generator reach the files
    // through here.
    static const PaletteFile files[kPaletteFileCount] = {
        {"4-bit BMP", PaletteBmp(4), 0xC04080, 0x30D0A0},
        {"8-bit BMP", PaletteBmp(8), 0xC04080, 0x30D0A0},
        {"palette PNG", PalettePng(PNG_COLOR_TYPE_PALETTE), 0xC04080, 0x30D0A0},
        {"grey PNG", PalettePng(PNG_COLOR_TYPE_GRAY), 0x484848, 0xB0B0B0},
        {"grey JPEG", GreyJpeg(), 0x484848, 0xB0B0B0},
    };
    return files[index];
}

// Worst absolute difference over blue, green and red. For example, 0xC04080 against 0xC64484 gives
// 6.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
        worst = std::max(worst, d);
    }
    return worst;
}

using PaletteCase = std::tuple<test::DrawBackend, int, int>;  // back end, screen bits, file

class PaletteGraphReadBackTest : public test::DrawTest, public ::testing::WithParamInterface<PaletteCase> {
  protected:
    // The second parameter is the screen's colour bits, 32 or 16.
    void SetUp() override { ASSERT_TRUE(Start(std::get<0>(GetParam()), std::get<1>(GetParam()))); }
};

TEST_P(PaletteGraphReadBackTest, ReadsTheColoursOfThePalette) {
    const PaletteFile& file = PaletteFileAt(std::get<2>(GetParam()));
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    const int graph = LoadGraphFromFileData(&settings, 0, -1, file.data.data(),
                                            static_cast<int>(file.data.size()), nullptr, 0, 1, 0, 0);
    ASSERT_GE(graph, 0);
    PIXELIMAGE image{};
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, nullptr), 0);
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    // A 16-bit screen keeps the palette in five and six bits a channel.
    const int tolerance = std::get<1>(GetParam()) == 16 ? 8 : 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t expected = x < 8 ? file.left : file.right;
            const std::uint32_t read = test::PixelAt(image, x, y) & test::kRgb;
            ASSERT_LE(ChannelDistance(read, expected), tolerance)
                << x << "," << y << ": " << std::hex << read << " for " << expected;
        }
    }
    FreePixelImage(&image);
}

// 2 back ends x 2 depths x 5 files give 20 cases.
INSTANTIATE_TEST_SUITE_P(
    Backends, PaletteGraphReadBackTest,
    ::testing::Combine(::testing::Values(test::DrawBackend::FakeDevice, test::DrawBackend::Software),
                       ::testing::Values(32, 16), ::testing::Range(0, kPaletteFileCount)),
    [](const ::testing::TestParamInfo<PaletteCase>& info) {
        std::string name = std::get<0>(info.param) == test::DrawBackend::Software ? "Software" : "FakeDevice";
        name += std::to_string(std::get<1>(info.param)) + "Bits_";
        // Only letters and digits are kept, since test names allow no spaces or dashes. For
        // example, "8-bit BMP" becomes "8bitBMP", as in "Software16Bits_8bitBMP".
        for (const char c : std::string(PaletteFileAt(std::get<2>(info.param)).name)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

// Uses the fake device and the software renderer, with the same naming as the palette suite.
INSTANTIATE_TEST_SUITE_P(Backends, GraphReadBackTest,
                         ::testing::Values(test::DrawBackend::FakeDevice, test::DrawBackend::Software),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "FakeDevice";
                         });

}  // namespace
}  // namespace vorna
