// Single graph loads: files with and without their alpha file, missing and unreadable files, loads into a
// graph that exists, graphs from pixel images (mirrored, block-compressed), and the colour-key treatment.
#include "load_test_support.h"

#include <cstdio>

#include "graphics/load/graph_build.h"
#include "graphics/pixel/pixel_image_ops.h"

namespace vorna {
namespace {

using test::Bytes;
using test::kRgb;

// Each test here runs on LoadFixture, which starts the asynchronous load system but leaves its
// worker threads stopped until TearDown.
class GraphLoadTest : public test::LoadFixture {};

// Each case writes a 37 x 21 colour file, and for the keyed cases an alpha file, then checks the
// graph's size, colours and alpha. With an alpha file, the alpha is the NamedAlpha value that the
// alpha file carries in its red channel; without one, every pixel is opaque 0xFF.
TEST_F(GraphLoadTest, FilesLoadWithTheAlphaOfTheirAlphaFile) {
    struct Case {
        const char* name;
        const char* alphaName;  // null: no alpha file
        Bytes (*make)(int, int);
        Bytes (*makeAlpha)(int, int);
    };
    const Case cases[] = {
        {"plain.png", nullptr, test::MakeNamedPng, nullptr},
        {"keyed.png", "keyed_a.png", test::MakeNamedPng, test::MakeAlphaPng},
        {"plain.bmp", nullptr, test::MakeNamedBmp, nullptr},
        {"keyed.bmp", "keyed_a.bmp", test::MakeNamedBmp, test::MakeAlphaBmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(c.name, c.make(37, 21));
        // LoadGraphFile is given only the colour file's name. The alpha checked below shows that
        // the file with the "_a" name is picked up with it.
        if (c.alphaName != nullptr) test::WriteFile(c.alphaName, c.makeAlpha(37, 21));
        const int graph = LoadGraphFile(c.name, 0);
        ASSERT_GE(graph, 0);
        int width = 0;
        int height = 0;
        ASSERT_EQ(QueryGraphSize(graph, &width, &height), 0);
        EXPECT_EQ(width, 37);
        EXPECT_EQ(height, 21);
        test::ExpectNamedPixels(graph, 0, 0);
        // These are two opposite corners, (36, 20) being the last pixel of 37 x 21, and one inner
        // pixel. At (5, 11), for example, NamedAlpha gives 0x80 + ((35 + 11) & 0x7F) = 0xAE in the
        // top byte.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{36, 20}, std::pair{5, 11}}) {
            const std::uint32_t alpha = test::GraphPixel(graph, x, y) >> 24;
            EXPECT_EQ(alpha, c.alphaName != nullptr ? test::NamedAlpha(x, y) : 0xFFu) << x << "," << y;
        }
        // Every case frees its graph, so the next case starts with no graph left from this one.
        EXPECT_EQ(DeleteGraph(graph), 0);
    }
}

// Returns a copy of the first count bytes, which makes a file cut short. The count must not be
// larger than the file.
Bytes FirstBytes(const Bytes& file, std::size_t count) {
    return Bytes(file.begin(), file.begin() + static_cast<long>(count));
}

// A load that gives no graph says which file it was, once, whether the file is missing, no image at all,
// empty, cut short or damaged.
TEST_F(GraphLoadTest, AFileThatGivesNoGraphIsNamedOnce) {
    const Bytes png = test::MakeNamedPng(16, 16);
    Bytes damagedBmp = test::MakeNamedBmp(4, 4);
    damagedBmp[28] = 3;  // two bits a pixel
    test::DdsLayout dxt;
    dxt.fourCc = test::FourCc("DXT5");
    struct Case {
        const char* name;
        const Bytes* file;  // null: missing
        const char* line;
    };
    // These are plain text bytes with no image signature at all.
    const Bytes notes = {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'};
    const Bytes empty;
    const Bytes cutPng = FirstBytes(png, png.size() / 2);
    // A JPEG cut to its first 20 bytes, so the file ends inside its header.
    const Bytes jpegHeaderOnly = FirstBytes(test::MakeJpeg({8, 8, 3, false, 90}, Bytes(8 * 8 * 3, 0x80)), 20);
    // A header that names DXT5 but has no block data after it.
    const Bytes dxtWithoutBlocks = test::MakeDds(dxt, {});
    // Each expected line contains the file's name. Counting the name once at the check below
    // therefore also proves that the failure line is the only line that mentions the file.
    const Case cases[] = {
        {"missing.png", nullptr, "画像ファイル missing.png がありません"},
        {"notes.png", &notes, "画像ファイル notes.png のロードに失敗しました"},
        {"empty.png", &empty, "画像ファイル empty.png のロードに失敗しました"},
        {"cut.png", &cutPng, "画像ファイル cut.png のロードに失敗しました"},
        {"damaged.bmp", &damagedBmp, "画像ファイル damaged.bmp のロードに失敗しました"},
        {"header.jpg", &jpegHeaderOnly, "画像ファイル header.jpg のロードに失敗しました"},
        {"blockless.dds", &dxtWithoutBlocks, "画像ファイル blockless.dds のロードに失敗しました"},
    };
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    // One 16 x 16 graph is the target of every load into an existing graph, across all cases.
    const int existing = MakeGraph(16, 16);
    ASSERT_GE(existing, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case writes nothing, so its name has no file behind it.
        if (c.file != nullptr) test::WriteFile(c.name, *c.file);
        // This count is taken before both passes. The check after the loop then proves that
        // neither the plain load nor the load into the existing graph leaves a graph behind.
        const int before = test::LiveGraphs();
        for (const bool intoExisting : {false, true}) {
            // Only the log lines added by this one load are checked.
            const std::size_t logBefore = test::ReadTestLog().size();
            EXPECT_EQ(intoExisting ? StartGraphFileLoad(&settings, 1, existing, c.name, 1, 0, 0, 0)
                                   : LoadGraphFile(c.name, 0),
                      -1);
            const std::string log = test::ReadTestLog().substr(logBefore);
            EXPECT_EQ(test::CountInLog(log, c.name), 1) << log;
            EXPECT_EQ(test::CountInLog(log, c.line), 1) << log;
        }
        EXPECT_EQ(test::LiveGraphs(), before);
    }
}

// Every reader but the one that takes the file passes it over without a word.
TEST_F(GraphLoadTest, ALoadedFileLeavesNoLineOfTheReadersThatPassedItOver) {
    Bytes tga = test::MakeTgaHeader(2, 2, 1, 24, 0x20);
    test::Append(tga, {1, 2, 3, 4, 5, 6});
    test::DdsLayout plainDds;
    plainDds.width = 2;
    plainDds.height = 1;
    plainDds.fourCc = 21;  // A8R8G8B8
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"plain.png", test::MakeNamedPng(2, 1)},
        {"plain.tga", tga},
        {"plain.dds", test::MakeDds(plainDds, Bytes(8, 0x40))},
        {"plain.bgra", test::MakeBgra(0x08080808, 2, 1, Bytes(8, 0x40))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(c.name, c.file);
        const std::size_t logBefore = test::ReadTestLog().size();
        const int graph = LoadGraphFile(c.name, 0);
        ASSERT_GE(graph, 0);
        // The empty slice means a successful load writes no line at all, not merely no failure
        // line.
        EXPECT_EQ(test::ReadTestLog().substr(logBefore), "");
        EXPECT_EQ(DeleteGraph(graph), 0);
    }
}

// The file is 16 x 8. Loading it into a 16 x 8 graph succeeds and fills the graph with the file's
// pixels. Loading it into an 8 x 8 graph returns -1.
TEST_F(GraphLoadTest, ALoadIntoAGraphThatExistsNeedsItsSize) {
    test::WriteFile("small.png", test::MakeNamedPng(16, 8));
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    const int fits = MakeGraph(16, 8);
    const int other = MakeGraph(8, 8);
    ASSERT_GE(fits, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(StartGraphFileLoad(&settings, 1, fits, "small.png", 1, 0, 0, 0), 0);
    test::ExpectNamedPixels(fits, 0, 0);
    EXPECT_EQ(StartGraphFileLoad(&settings, 1, other, "small.png", 1, 0, 0, 0), -1);
    EXPECT_NE(GetGraphEntry(other, 0), nullptr) << "a given graph stays when the load fails";
}

// The restore data must hold a buffer of its own, checked here by a pointer other than png's with
// the same size. The caller's bytes can then go away without breaking a later restore.
TEST_F(GraphLoadTest, AFileImageInMemoryKeepsACopyForTheRestore) {
    const Bytes png = test::MakeNamedPng(12, 10);
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    const int graph = LoadGraphFromFileData(&settings, 0, -1, png.data(), static_cast<int>(png.size()),
                                            nullptr, 0, 1, 0, 0);
    ASSERT_GE(graph, 0);
    test::ExpectNamedPixels(graph, 0, 0);
    const GRAPHRESTOREDATA* restore = GetGraphEntry(graph, 0)->restore;
    ASSERT_NE(restore, nullptr);
    EXPECT_NE(restore->memoryData, static_cast<const void*>(png.data()));
    EXPECT_EQ(restore->memorySize, static_cast<std::int32_t>(png.size()));
}

// Both settings are tried for a load from memory and a load from a file.
TEST_F(GraphLoadTest, TheNoRestoreDataSettingLeavesLoadedGraphsWithoutRestoreData) {
    const Bytes png = test::MakeNamedPng(12, 10);
    test::WriteFile("kept.png", png);
    for (const int noRestore : {0, 1}) {
        SetNoRestoreDataFlag(noRestore);
        GRAPHLOADPARAMS settings{};
        // The settings are filled inside the loop, after the flag is set.
        FillGraphLoadParams(&settings);
        const int fromMemory = LoadGraphFromFileData(&settings, 0, -1, png.data(),
                                                     static_cast<int>(png.size()), nullptr, 0, 1, 0, 0);
        const int fromFile = LoadGraphFile("kept.png", 0);
        // The flag is cleared before the ASSERTs below. An ASSERT failure returns from the test at
        // once and would otherwise leave the flag on for later tests.
        SetNoRestoreDataFlag(0);
        for (const int graph : {fromMemory, fromFile}) {
            ASSERT_GE(graph, 0);
            test::ExpectNamedPixels(graph, 0, 0);
            EXPECT_EQ(GetGraphEntry(graph, 0)->restore == nullptr, noRestore != 0) << "setting " << noRestore;
        }
    }
}

// The graph is the 10 x 5 image mirrored left to right, so graph x takes image x = 9 - x. For
// example, graph (0, 0) is image (9, 0), and its alpha is the alpha image's red at x = 9, which is
// 10 * 9 = 90.
TEST_F(GraphLoadTest, AMirroredLoadOfPixelImagesLeavesTheCallersImagesAsTheyWere) {
    PIXELIMAGE color = test::MakeNamedImage(10, 5);
    PIXELIMAGE alpha{};
    ASSERT_EQ(CreatePixelImageARGB8(10, 5, &alpha), 0);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 5; ++y) WritePixelColor(&alpha, x, y, 10 * x, 0, 0, 255);
    }
    // This snapshot covers pitch * 5 bytes, meaning all five rows including any row padding.
    const std::vector<std::uint8_t> colorBefore(static_cast<std::uint8_t*>(color.pixels),
                                                static_cast<std::uint8_t*>(color.pixels) + color.pitch * 5);
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    const int graph = LoadGraphFromPixelImages(&settings, 0, -1, &color, &alpha, 1, 1, 0, 0);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(test::GraphPixel(graph, 0, 0) & kRgb, test::NamedColor(9, 0) & kRgb);
    EXPECT_EQ(test::GraphPixel(graph, 9, 4) & kRgb, test::NamedColor(0, 4) & kRgb);
    EXPECT_EQ(test::GraphPixel(graph, 0, 2) >> 24, 90u);
    // Both of the caller's images are unchanged after the load. The colour bytes are identical,
    // and the alpha image's red at (1, 0) is still 10 * 1.
    EXPECT_EQ(std::memcmp(color.pixels, colorBefore.data(), colorBefore.size()), 0);
    EXPECT_EQ(ReadPixelAsARGB8(&alpha, 1, 0) >> 16 & 0xFF, 10u);
    FreePixelImage(&color);
    FreePixelImage(&alpha);
}

// One 4 x 4 block: the left column in the first colour (red), the rest in the second (blue).
Bytes LeftColumnRedDds() {
    test::DdsLayout header;
    header.fourCc = test::FourCc("DXT1");
    header.flags = 0x81007;
    const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0x54, 0x54, 0x54, 0x54};
    return test::MakeDds(header, block);
}

// The DXT file is loaded as a still-compressed pixel image, then made into a graph in two ways.
// One is LoadGraphFromPixelImages with the caller's image; the other is the divided load of the
// same file, whose one cell goes into cells[0]. Both must show the left column moved to the right
// edge, and the caller's image must stay compressed with its block unchanged.
TEST_F(GraphLoadTest, ABlockCompressedImageIsDecodedBeforeItIsMirrored) {
    const Bytes dds = LeftColumnRedDds();
    PIXELIMAGE compressed{};
    ASSERT_EQ(LoadPixelImage(nullptr, dds.data(), static_cast<std::int32_t>(dds.size()), 1, &compressed, 0),
              0);
    ASSERT_TRUE(IsDxtKind(compressed.format));
    // These 8 bytes are the image's single DXT1 block.
    const std::vector<std::uint8_t> before(static_cast<std::uint8_t*>(compressed.pixels),
                                           static_cast<std::uint8_t*>(compressed.pixels) + 8);
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    test::WriteFile("block.dds", dds);
    const int fromCaller = LoadGraphFromPixelImages(&settings, 0, -1, &compressed, nullptr, 1, 1, 0, 0);
    int cells[1] = {};
    ASSERT_EQ(RequestDividedGraphLoad("block.dds", 1, 1, 1, 4, 4, cells, 1, 1), 0);
    for (const int graph : {fromCaller, cells[0]}) {
        ASSERT_GE(graph, 0);
        // Red at x = 3 and blue at x = 0 show that the left column was decoded first and then
        // mirrored to the right edge.
        EXPECT_EQ(test::GraphPixel(graph, 3, 1) & kRgb, 0xFF0000u);
        EXPECT_EQ(test::GraphPixel(graph, 0, 1) & kRgb, 0x0000FFu);
    }
    ASSERT_TRUE(IsDxtKind(compressed.format));
    EXPECT_EQ(std::memcmp(compressed.pixels, before.data(), before.size()), 0);
    FreePixelImage(&compressed);
}

// CreateGraphFromImages returns a finished graph from the call itself. An alpha image of 3 x 3
// against a 6 x 6 colour image is refused with -1 and leaves no graph behind.
TEST_F(GraphLoadTest, GraphsFromImagesAreMadeAtOnce) {
    PIXELIMAGE color = test::MakeNamedImage(6, 6);
    const int graph = CreateGraphFromImages(&color, nullptr, 1);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(test::GraphPixel(graph, 5, 2) & kRgb, test::NamedColor(5, 2) & kRgb);
    PIXELIMAGE wrongAlpha{};
    ASSERT_EQ(CreatePixelImageARGB8(3, 3, &wrongAlpha), 0);
    const int before = test::LiveGraphs();
    EXPECT_EQ(CreateGraphFromImages(&color, &wrongAlpha, 1), -1);
    EXPECT_EQ(test::LiveGraphs(), before);
    FreePixelImage(&color);
    FreePixelImage(&wrongAlpha);
}

// 3 x 2 around the black key: blue at the top centre, green and red at the bottom corners.
PIXELIMAGE KeyedImage() {
    PIXELIMAGE image{};
    // EXPECT is used here rather than ASSERT, because gtest's ASSERT macros can only be used in
    // functions returning void.
    EXPECT_EQ(CreatePixelImageXRGB8(3, 2, &image), 0);
    const std::uint32_t rows[2][3] = {{0x000000, 0x0000FF, 0x000000}, {0x00FF00, 0x000000, 0xFF0000}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t c = rows[y][x];
            WritePixelColor(&image, x, y, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 255);
        }
    }
    return image;
}

// Non-key pixels keep their colour with alpha 0xFF, and key pixels get alpha 0. For example, (1,
// 1) touches blue at (1, 0), green at (0, 1) and red at (2, 1). It ends up red, the last of these
// in row order.
TEST_F(GraphLoadTest, KeyPixelsBecomeTransparentAndTakeTheColourOfTheirLastNeighbour) {
    PIXELIMAGE image = KeyedImage();
    GRAPHBUILDSETTINGS settings{};
    CaptureGraphCreateSettings(&settings.create);
    settings.keyToAlpha = 1;
    // The build fills a handle allocated beforehand instead of making one of its own.
    const int graph = AllocateGraphHandle();
    ASSERT_EQ(BuildGraphFromImages(&settings, 0, graph, &image, nullptr, 1, 0), 0);
    // Each key pixel was written by blue first, then by the green or red pixel that comes later in row order.
    const std::uint32_t expected[2][3] = {
        {0x0000FF00, 0xFF0000FF, 0x00FF0000},
        {0xFF00FF00, 0x00FF0000, 0xFFFF0000},
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(test::GraphPixel(graph, x, y), expected[y][x]) << x << "," << y;
    }
    FreePixelImage(&image);
}

// With keyFromFirstPixel set, the graph's source records pixel (0, 0)'s colour, without alpha, as
// its transparent colour.
TEST_F(GraphLoadTest, TheFirstPixelCanNameTheTransparentColour) {
    PIXELIMAGE image = test::MakeNamedImage(4, 4);
    GRAPHBUILDSETTINGS settings{};
    CaptureGraphCreateSettings(&settings.create);
    settings.keyFromFirstPixel = 1;
    const int graph = AllocateGraphHandle();
    ASSERT_EQ(BuildGraphFromImages(&settings, 0, graph, &image, nullptr, 1, 0), 0);
    EXPECT_EQ(GetGraphEntry(graph, 0)->source->transparentColor, test::NamedColor(0, 0) & kRgb);
    FreePixelImage(&image);
}

}  // namespace
}  // namespace vorna
