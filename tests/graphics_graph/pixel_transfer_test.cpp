// Pixels into graphs over the recording device: edge texels, clipping, the staging path, software storage,
// divided graphs and the restore data kept with an upload.
#include "graph_test_support.h"

#include "graphics/device/device_calls.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/transfer/pixel_transfer.h"
#include "platform/d3d/pixel_plane.h"

namespace vorna {
namespace {

using test::MakeNamedImage;
using test::NamedColor;

// Fixture helpers for reading a graph back: Texel reads one texel of a chosen tile of the graph's
// source, and Named gives the colour the test image holds at the same spot, so the two can be
// compared.
class PixelTransferTest : public test::GraphicsSystemFixture {
  protected:
    // Texel (x, y) of the graph's first texture, read through a lock of the managed texture.
    static std::uint32_t Texel(int graph, int x, int y, int tile = 0) {
        // Only the given tile's texture is read, so coordinates are relative to that tile, not to
        // the whole graph.
        plat::Direct3DTexture9* texture = GetGraphEntry(graph, 0)->source->tiles[tile].texture;
        plat::D3DLOCKED_RECT locked{};
        // Level 0 is locked read-only over the whole surface (null rectangle), so the read leaves
        // the texture's contents as they were.
        EXPECT_EQ(TextureLockRect(texture, 0, &locked, nullptr, plat::D3DLOCK_READONLY), 0);
        std::uint32_t value = 0;
        // The byte offset assumes 4 bytes a texel and steps rows by the lock's Pitch, which can be
        // wider than the row's texels.
        std::memcpy(&value, static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        TextureUnlockRect(texture, 0);
        // Only the low 24 bits are returned, so comparisons ignore the fourth byte whatever the
        // upload left in it.
        return value & 0xFFFFFF;
    }

    // The same 24-bit mask as Texel, so expected and read values compare like for like.
    static std::uint32_t Named(int x, int y) { return NamedColor(x, y) & 0xFFFFFF; }
};

TEST_F(PixelTransferTest, TheRowAndColumnPastTheImageRepeatItsEdge) {
    PIXELIMAGE image = MakeNamedImage(300, 200);
    const int graph = MakeGraph(300, 200);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    EXPECT_EQ(Texel(graph, 0, 0), Named(0, 0));
    EXPECT_EQ(Texel(graph, 299, 199), Named(299, 199));
    // Column 300 lies just past the 300-wide image and must repeat column 299; row 200 must
    // likewise repeat row 199, and texel (300, 200) repeats the corner (299, 199).
    EXPECT_EQ(Texel(graph, 300, 17), Named(299, 17));
    EXPECT_EQ(Texel(graph, 41, 200), Named(41, 199));
    EXPECT_EQ(Texel(graph, 300, 200), Named(299, 199));
    // Column 301 stays 0, so the edge is copied out by one texel only.
    EXPECT_EQ(Texel(graph, 301, 17), 0u);
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, AnImageTheSizeOfItsTextureNeedsNoExtension) {
    PIXELIMAGE image = MakeNamedImage(64, 32);
    const int graph = MakeGraph(64, 32);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    // With image and graph both 64 x 32, the last texel is read to check the upload is still
    // correct when no extra row or column is written.
    EXPECT_EQ(Texel(graph, 63, 31), Named(63, 31));
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, SourceRectanglesAreClippedToTheirImage) {
    // Restore data may be smaller than the graph it fills: only the image's part is written.
    PIXELIMAGE image = MakeNamedImage(40, 30);
    // The graph is larger than the image, so texels past column 39 or row 29 must keep their
    // initial 0.
    const int graph = MakeGraph(64, 64);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    EXPECT_EQ(Texel(graph, 39, 29), Named(39, 29));
    EXPECT_EQ(Texel(graph, 40, 29), 0u);
    EXPECT_EQ(Texel(graph, 39, 30), 0u);

    // The rectangle starts 5 left of and 2 above the image. Clipping it to the image also moves
    // the destination (20, 20) by the clipped amount, to (25, 22).
    const INTRECT before{-5, -2, 10, 10};
    ASSERT_EQ(UploadImageToGraphRect(&image, nullptr, &before, 20, 20, graph, 0), 0);
    // Image pixel (0, 0) lands at the shifted destination (25, 22).
    EXPECT_EQ(Texel(graph, 25, 22), Named(0, 0));
    // Image pixel (9, 7) lands at (25 + 9, 22 + 7) = (34, 29).
    EXPECT_EQ(Texel(graph, 34, 29), Named(9, 7));
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, AnEmptyRectangleTouchesNothing) {
    PIXELIMAGE image = MakeNamedImage(8, 8);
    const int graph = MakeGraph(8, 8);
    // The log is cleared after the graph is made, so only the calls from the upload below are
    // counted.
    plat::ClearRecordedDeviceCalls();
    // Left and right are both 4, so the rectangle has no width. The upload must succeed without a
    // single device call.
    const INTRECT empty{4, 4, 4, 8};
    EXPECT_EQ(UploadImageToGraphRect(&image, nullptr, &empty, 0, 0, graph, 0), 0);
    EXPECT_EQ(plat::RecordedDeviceCalls().size(), 0u);
    // 12345 is not a live handle, so the upload fails with -1.
    EXPECT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, 12345, 0, 0), -1);
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, DefaultPoolTexturesAreFilledThroughAReturnedStagingTexture) {
    // Without the managed pool, the test expects each tile to be filled through an UpdateTexture
    // call. A 64-texel tile limit splits the 100-wide image over more than one tile.
    settings_.managedPool = 0;
    settings_.maxTileSize = 64;
    PIXELIMAGE image = MakeNamedImage(100, 40);
    const int graph = MakeGraph(100, 40);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    // One UpdateTexture call is expected for each tile of the graph's source.
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::UpdateTexture),
              GetGraphEntry(graph, 0)->source->tileCount);
    // Every memory texture slot must be free again afterwards, so staging textures are handed back
    // once the copy is done.
    for (const MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) EXPECT_EQ(slot.busy, 0);
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, ADrawableGraphIsFilledThroughItsSurface) {
    // A drawable graph is filled through its surface with one UpdateSurface call, read back here
    // from the fake surface's pixels.
    settings_.renderTarget = 1;
    PIXELIMAGE image = MakeNamedImage(20, 10);
    const int graph = MakeGraph(32, 16);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::UpdateSurface), 1);
    const plat::PixelPlane* plane =
        plat::FakeSurfacePixels(GetGraphEntry(graph, 0)->source->tiles[0].surface);
    ASSERT_NE(plane, nullptr);
    std::uint32_t texel = 0;
    std::memcpy(&texel, plane->Pixel(19, 9), 4);
    EXPECT_EQ(texel & 0xFFFFFF, Named(19, 9));
    // Pixel (20, 9) is just right of the 20-wide image inside the 32-wide graph, and stays 0.
    std::memcpy(&texel, plane->Pixel(20, 9), 4);
    EXPECT_EQ(texel & 0xFFFFFF, 0u);
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, DividedGraphsTakeTheirPlacesInTheImage) {
    const int cell = 8;
    // The image is 3 cells across and 4 down, one cell for each of the 12 graphs.
    PIXELIMAGE image = MakeNamedImage(3 * cell, 4 * cell);
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        SCOPED_TRACE(mirrored);
        int graphs[12];
        // The graphs are made fresh on each pass and deleted at its end, so the mirrored pass
        // cannot see the first pass's data.
        for (int& graph : graphs) graph = MakeGraph(cell, cell);
        // 12 graphs taken 3 to a row, each cell by cell in size, in the order of the graphs array.
        ASSERT_EQ(UploadImageToDividedGraphs(&image, nullptr, 12, 3, cell, cell, graphs, mirrored, 0, 0), 0);
        // When mirrored, the first graph of a row takes the rightmost column (2) instead of column
        // 0.
        const int firstColumn = mirrored != 0 ? 2 : 0;
        EXPECT_EQ(GetGraphEntry(graphs[0], 0)->firstImageX, firstColumn * cell);
        // The middle column stays in place whether mirrored or not, so graphs[1] starts at x =
        // cell in both passes.
        EXPECT_EQ(GetGraphEntry(graphs[1], 0)->firstImageX, cell);
        // graphs[3] is the first of the second row, one cell down.
        EXPECT_EQ(GetGraphEntry(graphs[3], 0)->firstImageY, cell);
        // graphs[4] is the middle of the second row, so its first texel is image pixel (cell,
        // cell) in both passes.
        EXPECT_EQ(Texel(graphs[4], 0, 0), Named(cell, cell));
        EXPECT_EQ(Texel(graphs[0], 0, 0), Named(firstColumn * cell, 0));
        for (int graph : graphs) DeleteGraph(graph);
    }
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, KeptImagesAreCopiesAndDerivedGraphsShareThem) {
    PIXELIMAGE image = MakeNamedImage(16, 16);
    const int graph = MakeGraph(16, 16);
    // The kept restore image must be a copy: a different pixel buffer from the caller's, holding
    // the same bytes.
    ASSERT_EQ(UploadImageToGraphAndKeep(&image, nullptr, 0, 0, graph), 0);
    GRAPHRESTOREDATA* kept = GetGraphEntry(graph, 0)->restore;
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->colorImage, nullptr);
    EXPECT_NE(kept->colorImage->pixels, image.pixels);
    // pitch * 16 bytes covers all 16 rows of the image.
    EXPECT_EQ(std::memcmp(kept->colorImage->pixels, image.pixels, static_cast<std::size_t>(image.pitch) * 16),
              0);

    // A sub graph of the kept graph takes the same restore record instead of a new one, which
    // raises refCount to 2.
    const int part = CreateSubGraph(4, 4, 4, 4, graph);
    EXPECT_EQ(GetGraphEntry(part, 0)->restore, kept);
    EXPECT_EQ(kept->refCount, 2);
    // New data for the first graph leaves the derived one its share.
    ASSERT_EQ(UploadImageToGraphAndKeep(&image, nullptr, 0, 0, graph), 0);
    EXPECT_EQ(GetGraphEntry(part, 0)->restore, kept);
    EXPECT_EQ(kept->refCount, 1);
    FreePixelImage(&image);
}

TEST_F(PixelTransferTest, AStoredPathIsMadeFull) {
    const int graph = MakeGraph(8, 8);
    GRAPHRESTORESOURCE source{};
    source.path = "image/a.png";
    // The test sets sourceGraph to -1 along with a file path.
    source.sourceGraph = -1;
    // The value is passed by pointer: 0 keeps restore data for the graph, and 1, below, leaves the
    // graph with none.
    const std::int32_t keep = 0;
    ASSERT_EQ(StoreGraphRestoreData(&keep, graph, source, 0), 0);
    const char* full = GetGraphEntry(graph, 0)->restore->fullPath;
    ASSERT_NE(full, nullptr);
    // The stored path starts with '/' and still contains the relative path, so the relative path
    // was joined onto a leading directory.
    EXPECT_EQ(full[0], '/');
    EXPECT_NE(std::strstr(full, "image/a.png"), nullptr);
    const std::int32_t noRestore = 1;
    ASSERT_EQ(StoreGraphRestoreData(&noRestore, graph, source, 0), 0);
    EXPECT_EQ(GetGraphEntry(graph, 0)->restore, nullptr);
}

// The fixture sets its own SetUp globals instead of calling the base's: the 32-bit colour depth
// and softwareOnly flag are set before StartUpGraphicsSystem runs, so start-up takes the software
// path.
class SoftwareGraphTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
        g_windowState.windowMode = 1;
        g_screenState.colorBits = 32;
        g_screenState.softwareOnly = 1;
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        // Copies the settings the graphics system now holds into settings_, the fixture field
        // other tests change before MakeGraph.
        CaptureGraphCreateSettings(&settings_);
    }
};

TEST_F(SoftwareGraphTest, GraphsAreViewsOfOneImageAndTransfersCopyIntoThem) {
    ASSERT_EQ(g_screenState.hardware, 0);
    EXPECT_EQ(IsMemImgValid(&g_softScreens.screen), 1);
    PIXELIMAGE image = MakeNamedImage(20, 10);
    const int graph = MakeGraph(32, 32);
    ASSERT_GE(graph, 0);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    // The sub graph starts at (2, 3) in its parent. Its view's first pixel matches image pixel (2,
    // 3), so the view points into the parent's pixels.
    const int part = CreateSubGraph(2, 3, 10, 10, graph);
    const MEMIMG& view = GetGraphEntry(part, 0)->view;
    std::uint32_t first = 0;
    std::memcpy(&first, view.pixels, 4);
    EXPECT_EQ(first & 0xFFFFFF, NamedColor(2, 3) & 0xFFFFFF);
    FreePixelImage(&image);
}

// A palette image keyed by index: the first palette entry of the transparent colour (0xFF00FF by
// default), compared in the palette's pixel form, else entry 0.
TEST(SoftwarePaletteTest, TheTransparentIndexIsTheFirstEntryOfTheTransparentColour) {
    struct Case {
        int colorBits;
        PALETTEENTRY near;  // equal to the key only in a 16-bit palette
        std::uint32_t expected;
    };
    const PALETTEENTRY key{0xFF, 0x00, 0xFF, 0};
    // F9, 01, FA differs from FF, 00, FF only in low bits. In 5-6-5, F9 >> 3 = FF >> 3 = 31, 01 >>
    // 2 = 00 >> 2 = 0 and FA >> 3 = FF >> 3 = 31, so it matches the key in 16 bits only.
    const PALETTEENTRY near{0xF9, 0x01, 0xFA, 0};
    // In 32 bits the first exact match is entry 2. In 16 bits entry 1 already matches, so it wins
    // even though entry 2 is exact.
    for (const Case& c : {Case{32, near, 2}, Case{16, near, 1}}) {
        SCOPED_TRACE(c.colorBits);
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
        g_windowState.windowMode = 1;
        g_screenState.colorBits = c.colorBits;
        g_screenState.softwareOnly = 1;
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        GRAPHCREATESETTINGS settings{};
        CaptureGraphCreateSettings(&settings);
        settings.transparentColor = 0xFF00FF;
        const int graph = AllocateGraphHandle();
        ASSERT_EQ(AllocateGraphStorage(&settings, graph, 4, 1, 0, 0, 1, 0, 0, 0), 0);
        PIXELIMAGE image{};
        PIXELFORMAT format{};
        MakeFormatPalette8(&format);
        ASSERT_EQ(CreatePixelImage(4, 1, &format, &image), 0);
        image.format.palette[0] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
        image.format.palette[1] = c.near;
        image.format.palette[2] = key;
        image.format.palette[3] = key;
        // Each pixel holds its own index, 0 to 3, so every palette entry appears in the image.
        for (int x = 0; x < 4; ++x)
            static_cast<std::uint8_t*>(image.pixels)[x] = static_cast<std::uint8_t>(x);
        ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 1, 0), 0);
        EXPECT_EQ(GetGraphEntry(graph, 0)->view.base->transparentColor, c.expected);
        // No entry of the colour: entry 0.
        image.format.palette[1] = image.format.palette[2] = image.format.palette[3] = image.format.palette[0];
        ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 1, 0), 0);
        EXPECT_EQ(GetGraphEntry(graph, 0)->view.base->transparentColor, 0u);
        FreePixelImage(&image);
        // Each pass ends with a shutdown and reset, so the next pass can start again at its own
        // colour depth.
        ShutDownGraphicsSystem();
        test::ResetGraphicsGlobals();
    }
}

}  // namespace
}  // namespace vorna
