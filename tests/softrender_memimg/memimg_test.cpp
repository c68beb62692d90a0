/*
 * Google Test cases for the software renderer's memory images. They cover how a view is created
 * and released, with its pitch, pixel format and optional palette, alpha plane and run table.
 * Sub-views share one reference-counted body reached through view.base. Pixel images and
 * rectangles are copied into views with format conversion, colour keys, premultiplication and
 * run-table rebuilds, and views can be filled. The file also tests the global draw-state setters
 * and the precomputed lookup tables. Source pixels come from SourceImage buffers the test owns,
 * and RunRow reads back the run table that a whole-image copy builds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "softrender/memimg/lookup_tables.h"
#include "softrender/memimg/memimg.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {
namespace {

// A PIXELIMAGE over pixels the test owns (never freed through the image layer).
struct SourceImage {
    // Backing store for image.pixels. The constructor points pixels into this buffer, so a
    // SourceImage must be moved rather than copied: a vector move keeps its buffer, but a copy
    // would leave pixels aimed at the old one.
    std::vector<std::uint8_t> bytes;
    PIXELIMAGE image{};

    // Rows are packed with no padding, so pitch is exactly width times bytesPerPixel. For example,
    // a 3-wide ARGB row is 12 bytes.
    SourceImage(int width, int height, int bytesPerPixel)
        : bytes(static_cast<std::size_t>(width) * height * bytesPerPixel) {
        image.width = width;
        image.height = height;
        image.pitch = width * bytesPerPixel;
        image.pixels = bytes.data();
    }
};

// Copies pixels.size() 32-bit words into the buffer, so the list must not hold more than width
// times height entries. It returns by value, which moves the buffer along with the image pointing
// into it.
SourceImage Argb(int width, int height, const std::vector<std::uint32_t>& pixels) {
    SourceImage s(width, height, 4);
    MakeFormatARGB8(&s.image.format);
    std::memcpy(s.bytes.data(), pixels.data(), pixels.size() * 4);
    return s;
}

// Run rows are stored back to back, each closed by RUN_LINE_END. The loop skips row such markers,
// and the do-while then copies the wanted row including its own marker. The view must have a run
// table.
std::vector<std::uint8_t> RunRow(const MEMIMG& view, int row) {
    std::vector<std::uint8_t> out;
    const std::uint8_t* p = view.base->runTable;
    for (int r = 0; r < row; ++r) {
        while (*p != RUN_LINE_END) ++p;
        ++p;
    }
    do {
        out.push_back(*p);
    } while (*p++ != RUN_LINE_END);
    return out;
}

// Pitch is rounded up to a multiple of 16: 10 pixels of 4 bytes is 40, which becomes 48; 3
// one-byte pixels and 2 two-byte pixels both become 16. The exponent is -1 for the 2-wide RGB565
// row even though its pitch is 16, so the exponent is not taken from the pitch alone.
TEST(MemImgTest, PitchAndPitchExponent) {
    struct Case {
        int width;
        int format;
        int pitch;
        int pitchExponent;
    };
    const Case cases[] = {{10, MEMIMG_XRGB8888, 48, -1},
                          {16, MEMIMG_XRGB8888, 64, 6},
                          {3, MEMIMG_CHANNEL8, 16, -1},
                          {8, MEMIMG_RGB565, 16, 4},
                          {2, MEMIMG_RGB565, 16, -1}};
    for (const Case& c : cases) {
        MEMIMG view{};
        ASSERT_EQ(0, CreateMemImg(&view, c.width, 1, -1, 0, c.format, 0, 0, 0, nullptr));
        EXPECT_EQ(c.pitch, view.base->pitch) << c.width;
        EXPECT_EQ(c.pitchExponent, view.base->pitchExponent) << c.width;
        ReleaseMemImg(&view);
    }
}

TEST(MemImgTest, CreationRefusalsLeaveNoView) {
    MEMIMG view{};
    ASSERT_EQ(0, CreateMemImg(&view, 4, 4, -1, 0, MEMIMG_RGB565, 0, 0, 0, nullptr));
    const MEMIMG before = view;
    // A refused create on an already valid view must leave it unchanged byte for byte, so the old
    // body stays reachable and is released below.
    EXPECT_EQ(-1, CreateMemImg(&view, 8, 8, -1, 0, MEMIMG_XRGB8888, 0, 0, 0, nullptr));
    EXPECT_EQ(0, std::memcmp(&before, &view, sizeof view));
    ReleaseMemImg(&view);

    struct Case {
        const char* name;
        int width;
        int height;
        int pitch;
        int format;
    };
    const Case refused[] = {{"unknown format", 4, 4, -1, 7},
                            {"negative width", -1, 4, -1, MEMIMG_XRGB8888},
                            {"negative height", 4, -2, -1, MEMIMG_XRGB8888},
                            {"pitch shorter than a row", 8, 2, 16, MEMIMG_XRGB8888},
                            {"plane beyond 32-bit pitches", 1 << 15, 1 << 15, -1, MEMIMG_XRGB8888}};
    for (const Case& c : refused) {
        MEMIMG v{};
        EXPECT_EQ(-1, CreateMemImg(&v, c.width, c.height, c.pitch, 0, c.format, 0, 0, 0, nullptr)) << c.name;
        // A refused create leaves a zeroed view invalid with no body, so releasing it later finds
        // nothing to free.
        EXPECT_EQ(0, IsMemImgValid(&v)) << c.name;
        EXPECT_EQ(nullptr, v.base) << c.name;
    }
}

TEST(MemImgTest, FlagsAndBuffersByFormat) {
    MEMIMG channel{};
    // The three flag arguments are set, yet a one-byte channel image still gets no palette, alpha
    // or run table.
    ASSERT_EQ(0, CreateMemImg(&channel, 4, 2, -1, 0, MEMIMG_CHANNEL8, 1, 1, 1, nullptr));
    EXPECT_EQ(0, channel.base->hasPalette);
    EXPECT_EQ(0, channel.base->hasAlpha);
    EXPECT_EQ(nullptr, channel.base->runTable);
    EXPECT_EQ(1, channel.base->pixelFormat->bytesPerPixel);

    MEMIMG palette{};
    // With a palette, the alpha flag is ignored. The copy table sits 1024 bytes past the palette,
    // which is 256 entries of 4 bytes.
    ASSERT_EQ(0, CreateMemImg(&palette, 4, 2, -1, 3, MEMIMG_RGB565, 1, 1, 1, nullptr));
    EXPECT_EQ(0, palette.base->hasAlpha);
    EXPECT_EQ(static_cast<std::uint8_t*>(palette.base->palette) + 1024, palette.base->paletteCopy);
    EXPECT_EQ(nullptr, palette.base->premultiplied);
    EXPECT_NE(nullptr, palette.base->runTable);

    MEMIMG alpha{};
    ASSERT_EQ(0, CreateMemImg(&alpha, 4, 2, -1, 0, MEMIMG_RGB565, 0, 1, 1, nullptr));
    // An RGB565 image with alpha is stored as 4 bytes per pixel, so 4 pixels fill a 16-byte pitch.
    EXPECT_EQ(16, alpha.base->pitch);
    EXPECT_EQ(4, alpha.base->pixelFormat->bytesPerPixel);
    EXPECT_EQ(alpha.base->premultiplied, alpha.premultiplied);
    EXPECT_NE(nullptr, alpha.premultiplied);

    // Two rows at the given pitch of 16 bytes take 32 bytes, which is 8 words. The view uses this
    // array in place and records that the caller owns it.
    std::uint32_t own[8];
    MEMIMG caller{};
    ASSERT_EQ(0, CreateMemImg(&caller, 2, 2, 16, 0, MEMIMG_XRGB8888, 0, 0, 0, own));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(own), caller.pixels);
    EXPECT_EQ(1, caller.base->callerOwnsPixels);
    EXPECT_EQ(4, caller.base->pitchExponent);
    for (MEMIMG* v : {&channel, &palette, &alpha, &caller}) ReleaseMemImg(v);
}

TEST(MemImgTest, PixelFormatsPerCombination) {
    struct Case {
        int format;
        int alpha;
        int palette;
        int bytes;
        std::uint32_t redMask;
        std::uint32_t alphaMask;
        std::uint32_t unusedMask;
    };
    const Case cases[] = {{MEMIMG_RGB565, 0, 0, 2, 0xF800, 0, 0},
                          {MEMIMG_RGB565, 1, 0, 4, 0xF800, 0x00FF0000, 0xFF000000},
                          {MEMIMG_RGB565, 0, 1, 1, 0xF800, 0, 0},
                          {MEMIMG_XRGB8888, 0, 0, 4, 0x00FF0000, 0, 0xFF000000},
                          {MEMIMG_XRGB8888, 1, 0, 4, 0x00FF0000, 0xFF000000, 0},
                          {MEMIMG_CHANNEL8, 0, 0, 1, 0xFF, 0xFF, 0},
                          {MEMIMG_CHANNEL16, 0, 0, 2, 0xFFFF, 0xFFFF, 0}};
    for (const Case& c : cases) {
        const PIXELFORMAT* f = GetMemImgPixelFormat(c.format, c.alpha, c.palette);
        ASSERT_NE(nullptr, f);
        // A second lookup returns the same pointer, so formats are shared objects that the caller
        // must not free.
        EXPECT_EQ(f, GetMemImgPixelFormat(c.format, c.alpha, c.palette));
        EXPECT_EQ(c.bytes, f->bytesPerPixel) << c.format << c.alpha << c.palette;
        EXPECT_EQ(c.redMask, f->redMask);
        EXPECT_EQ(c.alphaMask, f->alphaMask);
        EXPECT_EQ(c.unusedMask, f->unusedMask);
    }
    EXPECT_EQ(nullptr, GetMemImgPixelFormat(4, 0, 0));
    EXPECT_EQ(nullptr, GetMemImgPixelFormat(-1, 0, 0));
}

TEST(MemImgTest, DerivedViewsShareTheBody) {
    MEMIMG whole{};
    ASSERT_EQ(0, CreateMemImg(&whole, 4, 4, -1, 0, MEMIMG_XRGB8888, 0, 1, 1, nullptr));
    MEMIMG part{};
    // Each refused derivation leaves part invalid and takes no reference, which is why the count
    // below is 2 rather than 4.
    DeriveMemImgView(&part, &whole, 1, 1, 4, 4);
    EXPECT_EQ(0, IsMemImgValid(&part));
    DeriveMemImgView(&part, &whole, 0, 0, 4, -1);
    EXPECT_EQ(0, IsMemImgValid(&part));
    DeriveMemImgView(&part, &whole, 1, 2, 3, 0);
    ASSERT_EQ(1, IsMemImgValid(&part));
    // The accepted view starts at column 1, row 2: that is 1 × 4 bytes plus 2 × pitch from the
    // body's start. The premultiplied plane is offset the same way.
    EXPECT_EQ(whole.pixels + 4 + 2 * whole.base->pitch, part.pixels);
    EXPECT_EQ(whole.premultiplied + 4 + 2 * whole.base->pitch, part.premultiplied);
    EXPECT_EQ(2, whole.base->refCount);
    EXPECT_FALSE(IsWholeBodyView(part));
    EXPECT_TRUE(IsWholeBodyView(whole));
    // Releasing the whole view drops only its own reference. The body lives on through part until
    // part is released.
    ReleaseMemImg(&whole);
    EXPECT_EQ(0, IsMemImgValid(&whole));
    EXPECT_EQ(1, part.base->refCount);
    ReleaseMemImg(&part);
    ReleaseMemImg(&part);  // a released view is left alone
    EXPECT_EQ(nullptr, part.base);
}

TEST(MemImgTest, ScreenImagesTakeTheDefaultFormat) {
    SetDefaultMemImgFormat(MEMIMG_XRGB8888);
    MEMIMG screen;
    // Filling the view with 0xCD bytes shows that the create does not rely on a zeroed view.
    std::memset(&screen, 0xCD, sizeof screen);
    ASSERT_EQ(0, CreateScreenMemImg(&screen, 6, 2, -1));
    EXPECT_EQ(MEMIMG_XRGB8888, screen.base->format);
    // Six 4-byte pixels make 24 bytes, which round up to a 32-byte pitch.
    EXPECT_EQ(32, screen.base->pitch);
    ReleaseMemImg(&screen);
    // The default format is global, so it is set back to RGB565 to keep it from carrying into
    // later tests.
    SetDefaultMemImgFormat(MEMIMG_RGB565);
}

TEST(MemImgTest, RunTablesFromWholeCopies) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> pixels;  // one row, ARGB
        int format;
        int hasAlpha;
        std::uint32_t transparent;
        std::vector<std::uint8_t> runs;
    };
    std::vector<std::uint32_t> opaque70(70, 0xFF102030);
    opaque70.insert(opaque70.end(), 3, 0xFF00FF00);
    const std::vector<std::uint32_t> opaque130(130, 0xFF123456);
    // Each expected byte list is one row's whole run encoding, end marker included. The cases
    // cover plain opaque rows with a key colour, rows with per-pixel alpha at two widths, a run
    // too long for one entry, and a 16-bit image.
    const Case cases[] = {
        {"70 opaque then 3 transparent", opaque70, MEMIMG_XRGB8888, 0, 0xFF00FF00, {0x7F, 0x45, 0x02, 0xC0}},
        {"alpha row",
         {0x00000000, 0x00FFFFFF, 0x80FFFFFF, 0xFF000000, 0xFF000000, 0xFF000000},
         MEMIMG_XRGB8888,
         1,
         0,
         {0x01, 0x80, 0x42, 0xC0}},
        {"alpha row of width 5",
         {0, 0, 0xFF000000, 0xFF000000, 0x80000000},
         MEMIMG_XRGB8888,
         1,
         0,
         {0x01, 0x41, 0x80, 0xC0}},
        {"130 opaque", opaque130, MEMIMG_XRGB8888, 0, 0, {0x7F, 0x7F, 0x41, 0xC0}},
        {"16-bit alpha row",
         {0x00000000, 0xFF000000, 0x80000000},
         MEMIMG_RGB565,
         1,
         0,
         {0x00, 0x40, 0x80, 0xC0}},
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.pixels.size());
        SourceImage src = Argb(width, 1, c.pixels);
        MEMIMG view{};
        // The fifth argument is the transparent key colour.
        ASSERT_EQ(0, CreateMemImg(&view, width, 1, -1, c.transparent, c.format, 0, c.hasAlpha, 1, nullptr));
        // The converting copy gives the 8888 colour the key expects; a 565 image keeps its 16-bit colour.
        if (c.format == MEMIMG_XRGB8888 && !c.hasAlpha) {
            MakeFormatXRGB8(&src.image.format);
            src.image.format.alphaWidth = 0;
        }
        // Only a copy covering the whole view from (0, 0) marks the run table valid, and the next
        // line depends on that.
        ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &view, 0, 0, width, 1, 0, 0, 0), 0) << c.name;
        EXPECT_EQ(1, view.base->runTableValid) << c.name;
        EXPECT_EQ(c.runs, RunRow(view, 0)) << c.name;
        ReleaseMemImg(&view);
    }
}

TEST(MemImgTest, ColourKeyBecomesAlpha) {
    SourceImage src = Argb(3, 1, {0x00FF00FF, 0x00123456, 0x00FF00FF});
    MakeFormatXRGB8(&src.image.format);
    MEMIMG view{};
    ASSERT_EQ(0, CreateMemImg(&view, 3, 1, -1, 0x00FF00FF, MEMIMG_XRGB8888, 0, 1, 1, nullptr));
    // The final argument 1 turns key-coloured pixels into transparent ones while copying.
    ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &view, 0, 0, 3, 1, 0, 0, 1), 0);
    // On a little-endian host, bytes 3 and 7 are the top (alpha) bytes of the first two pixels.
    // The key pixel gets 0 and the other gets 0xFF.
    EXPECT_EQ(0x00, view.pixels[3]);
    EXPECT_EQ(0xFF, view.pixels[7]);
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0xC0}), RunRow(view, 0));
    ReleaseMemImg(&view);
}

TEST(MemImgTest, PartialCopiesAndSubViewsBuildNoExtras) {
    std::vector<std::uint32_t> pixels(16 * 16, 0x80FFFFFF);
    SourceImage src = Argb(16, 16, pixels);
    MEMIMG view{};
    ASSERT_EQ(0, CreateMemImg(&view, 32, 32, -1, 0, MEMIMG_XRGB8888, 0, 1, 1, nullptr));
    // Both flags are set beforehand so that the test shows a partial copy clears them rather than
    // merely not setting them.
    view.base->runTableValid = 1;
    view.base->planeReady = 1;
    // A 16×16 source lands at (4, 4) in a 32×32 view, so the copy is not whole.
    ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &view, 0, 0, 16, 16, 4, 4, 0), 0);
    EXPECT_EQ(0, view.base->runTableValid);
    EXPECT_EQ(0, view.base->planeReady);

    // A whole copy into a cell of the body would describe only the cell while the flags speak for the
    // whole body.
    MEMIMG cell{};
    DeriveMemImgView(&cell, &view, 16, 16, 16, 16);
    ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &cell, 0, 0, 16, 16, 0, 0, 0), 0);
    EXPECT_EQ(0, view.base->runTableValid);
    EXPECT_EQ(0, view.base->planeReady);
    ReleaseMemImg(&cell);
    ReleaseMemImg(&view);
}

TEST(MemImgTest, PremultipliedPlane) {
    SourceImage src = Argb(2, 1, {0x80FF4020, 0xFF102030});
    MEMIMG xrgb{};
    ASSERT_EQ(0, CreateMemImg(&xrgb, 2, 1, -1, 0, MEMIMG_XRGB8888, 0, 1, 1, nullptr));
    ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &xrgb, 0, 0, 2, 1, 0, 0, 0), 0);
    EXPECT_EQ(1, xrgb.base->planeReady);
    std::uint32_t plane[2];
    std::memcpy(plane, xrgb.premultiplied, sizeof plane);
    // Each colour byte is multiplied by alpha and shifted right by 8. With alpha 0x80: 0xFF gives
    // 0x7F, 0x40 gives 0x20 and 0x20 gives 0x10. An opaque pixel also loses a little: 0x20 × 255
    // >> 8 = 0x1F.
    EXPECT_EQ(0x807F2010u, plane[0]);
    EXPECT_EQ(0xFF0F1F2Fu, plane[1]);

    MEMIMG rgb565{};
    ASSERT_EQ(0, CreateMemImg(&rgb565, 2, 1, -1, 0, MEMIMG_RGB565, 0, 1, 1, nullptr));
    ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &rgb565, 0, 0, 2, 1, 0, 0, 0), 0);
    std::memcpy(plane, rgb565.premultiplied, sizeof plane);
    const std::uint32_t c = 0xFA04;  // (255, 64, 32) as RGB565
    const std::uint32_t expected = ((((c & 0xF800) * 0x80) & 0xF80000) | (((c & 0x07E0) * 0x80) & 0x7E000) |
                                    (((c & 0x001F) * 0x80) & 0x1F00)) >>
                                   8;
    // In the RGB565 plane, the scaled 565 colour sits in the low 16 bits and alpha sits in bits
    // 16–23.
    EXPECT_EQ(expected | 0x80u << 16, plane[0]);
    ReleaseMemImg(&xrgb);
    ReleaseMemImg(&rgb565);
}

TEST(MemImgTest, PaletteCopyRebuildsBothTables) {
    SourceImage src(4, 1, 1);
    MakeFormatPalette8(&src.image.format);
    src.image.format.palette[0] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
    src.image.format.palette[2] = PALETTEENTRY{0xFF, 0xFF, 0xFF, 0};
    // Assigning to the vector may reallocate, so pixels is pointed at the buffer again.
    src.bytes = {0, 2, 2, 1};
    src.image.pixels = src.bytes.data();
    for (const int format : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        MEMIMG view{};
        ASSERT_EQ(0, CreateMemImg(&view, 4, 1, -1, 1, format, 1, 0, 1, nullptr));
        ASSERT_GE(CopyPixelImageToMemImg(&src.image, nullptr, &view, 0, 0, 4, 1, 0, 0, 0), 0);
        // The pixel values 0, 2, 2 and 1 span three palette entries.
        EXPECT_EQ(3, view.base->paletteCount);
        // The tables hold 256 entries of 4 or 2 bytes, and the copy must match the rebuilt
        // palette.
        const std::size_t tableBytes = format == MEMIMG_XRGB8888 ? 1024 : 512;
        EXPECT_EQ(0, std::memcmp(view.base->palette, view.base->paletteCopy, tableBytes));
        if (format == MEMIMG_XRGB8888) {
            // The first PALETTEENTRY byte, 0x10, ends up in the low byte of the packed word.
            EXPECT_EQ(0x00302010u, static_cast<std::uint32_t*>(view.base->palette)[0]);
        } else {
            EXPECT_EQ((0x30 & 0xF8) << 8 | (0x20 & 0xFC) << 3 | 0x10 >> 3,
                      static_cast<std::uint16_t*>(view.base->palette)[0]);
            EXPECT_EQ(0xFFFF, static_cast<std::uint16_t*>(view.base->palette)[2]);
        }
        // The key is palette index 1, so only the last pixel matches it.
        EXPECT_EQ((std::vector<std::uint8_t>{0x42, 0x00, 0xC0}), RunRow(view, 0));
        ReleaseMemImg(&view);
    }
}

TEST(MemImgTest, ChannelCopiesTakeTheRedValue) {
    SourceImage src = Argb(3, 1, {0xFF000000, 0x00800000, 0xFFFF0000});
    MEMIMG channel{};
    ASSERT_EQ(0, CreateMemImg(&channel, 3, 1, -1, 0, MEMIMG_CHANNEL8, 0, 0, 0, nullptr));
    // An exact return of 0 is expected. The red byte is stored whatever the alpha: the second
    // pixel has alpha 0 but red 0x80.
    EXPECT_EQ(0, CopyPixelImageToMemImg(&src.image, nullptr, &channel, 0, 0, 3, 1, 0, 0, 0));
    EXPECT_EQ(0x00, channel.pixels[0]);
    EXPECT_EQ(0x80, channel.pixels[1]);
    EXPECT_EQ(0xFF, channel.pixels[2]);
    EXPECT_EQ(0, channel.base->runTableValid);
    ReleaseMemImg(&channel);
}

TEST(MemImgTest, CopiesIntoAViewNotCreatedFail) {
    SourceImage src = Argb(1, 1, {0xFF000000});
    MEMIMG never{};
    // A zeroed view has no body, so the copies return -1 and the fill returns without writing.
    EXPECT_EQ(-1, CopyPixelImageToMemImg(&src.image, nullptr, &never, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(-1, CopyMemImgRect(&never, &never, nullptr, 0, 0));
    FillMemImgPixels(&never, nullptr, 0);
}

TEST(MemImgTest, CopyMemImgRectConverts) {
    MEMIMG from{};
    MEMIMG to{};
    ASSERT_EQ(0, CreateMemImg(&from, 2, 2, -1, 0, MEMIMG_RGB565, 0, 0, 0, nullptr));
    ASSERT_EQ(0, CreateMemImg(&to, 3, 3, -1, 0, MEMIMG_XRGB8888, 0, 0, 0, nullptr));
    FillMemImgPixels(&from, nullptr, 0xFFFF);
    FillMemImgPixels(&to, nullptr, 0);
    const INTRECT rect{1, 0, 2, 2};
    // The rectangle is {left, top, right, bottom} with exclusive right and bottom edges, so one
    // column by two rows goes to column 2, starting at row 1.
    EXPECT_EQ(0, CopyMemImgRect(&to, &from, &rect, 2, 1));
    std::uint32_t p;
    std::memcpy(&p, to.pixels + to.base->pitch + 8, 4);
    // RGB565 white widens by shifting alone: 31 << 3 = 0xF8 and 63 << 2 = 0xFC. The low bits are
    // not filled in.
    EXPECT_EQ(0x00F8FCF8u, p);
    std::memcpy(&p, to.pixels + to.base->pitch + 4, 4);
    // Column 1 lies outside the copied rectangle, so it keeps the zero fill.
    EXPECT_EQ(0u, p);
    ReleaseMemImg(&from);
    ReleaseMemImg(&to);
}

TEST(MemImgTest, FillMemImgPixelsClipsToTheView) {
    struct Case {
        const char* name;
        bool whole;
        INTRECT rect;
        int filled;
    };
    const Case cases[] = {{"whole view", true, {}, 12},
                          {"partly outside", false, {-2, 1, 2, 9}, 4},
                          {"wholly outside", false, {5, 0, 9, 3}, 0},
                          {"inverted", false, {3, 2, 1, 0}, 0}};
    for (const int format : {MEMIMG_CHANNEL8, MEMIMG_RGB565, MEMIMG_XRGB8888}) {
        for (const Case& c : cases) {
            MEMIMG view{};
            ASSERT_EQ(0, CreateMemImg(&view, 4, 3, -1, 0, format, 0, 0, 0, nullptr));
            std::memset(view.pixels, 0, static_cast<std::size_t>(view.base->pitch) * 3);
            FillMemImgPixels(&view, c.whole ? nullptr : &c.rect, 0xA1B2C3D4);
            const int bytes = view.base->pixelFormat->bytesPerPixel;
            int filled = 0;
            for (int y = 0; y < 3; ++y) {
                // The scan covers the whole pitch, padding included, so a fill spilling past the
                // row width would be counted.
                for (int x = 0; x < view.base->pitch / bytes; ++x) {
                    // The low byte 0xD4 of the fill value begins each stored pixel on a
                    // little-endian host, whatever the pixel size.
                    filled += view.pixels[y * view.base->pitch + x * bytes] == 0xD4;
                }
            }
            EXPECT_EQ(c.filled, filled) << c.name << " " << format;
            ReleaseMemImg(&view);
        }
    }
}

TEST(SoftDrawStateTest, SettersAndBrightness) {
    const INTRECT clip{1, 2, 3, 4};
    EXPECT_EQ(0, SetMemImgClipRect(&clip));
    EXPECT_EQ(3, g_softDrawState.clip.right);
    EXPECT_EQ(0, SetMemImgBlend(2, 77));
    EXPECT_EQ(2, g_softDrawState.blendMode);
    EXPECT_EQ(77, g_softDrawState.blendParam);
    EXPECT_EQ(0, SetMemImgBrightColor(0x123456));
    EXPECT_EQ(0x123456u, g_softDrawState.brightColor);
    // Only the low 24 bits are compared, so white with any top byte counts as off.
    EXPECT_FALSE(IsBrightOn(0xFFFFFF));
    EXPECT_FALSE(IsBrightOn(0xFFFFFFFF));
    EXPECT_TRUE(IsBrightOn(0xFFFFFE));
    EXPECT_TRUE(IsBrightOn(0x00FFFEFF));
}

TEST(SoftDrawStateTest, BlendGraphRamp) {
    // A second argument of 255 gives the identity ramp, and 0 gives a hard step at the first
    // argument, as the values at 127–129 below show.
    BuildBlendGraphRamp(128, 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(i, g_softDrawState.blendGraphRamp[i]);
    BuildBlendGraphRamp(0, 40);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(255, g_softDrawState.blendGraphRamp[i]);
    BuildBlendGraphRamp(128, 0);
    EXPECT_EQ(0, g_softDrawState.blendGraphRamp[127]);
    EXPECT_EQ(128, g_softDrawState.blendGraphRamp[128]);
    EXPECT_EQ(255, g_softDrawState.blendGraphRamp[129]);
    BuildBlendGraphRamp(255, -1);  // cut to 0..255 instead of dividing by zero
    EXPECT_EQ(0, g_softDrawState.blendGraphRamp[254]);
}

TEST(LookupTablesTest, WorkedValues) {
    ASSERT_EQ(0, BuildMemImgTables());
    // Index 0 gives 0 and index 256 − k stands for −k, scaled by the row over 255. For example,
    // 128 × −255 / 255 = −128.
    EXPECT_EQ(0, DIFFSCALETABLE[255][0]);
    EXPECT_EQ(-255, DIFFSCALETABLE[255][1]);
    EXPECT_EQ(-128, DIFFSCALETABLE[128][256 - 255]);
    // 128 × −2 / 255 is about −1.004, which truncates to −1.
    EXPECT_EQ(-1, DIFFSCALETABLE[128][256 - 2]);  // truncated toward zero
    EXPECT_EQ(128, SCALETABLE[128][255]);
    for (int j = 0; j < 256; ++j) EXPECT_EQ(j, SCALETABLE[255][j]);
    for (int m = 0; m < 64; m += 7) {
        for (int n = 0; n < 64; n += 5) {
            // The top weight 63 returns m and weight 0 returns n. Every seventh m and every fifth
            // n is sampled.
            EXPECT_EQ(m, LERP6TABLE[63 * 4096 + m * 64 + n]);
            EXPECT_EQ(n, LERP6TABLE[0 * 4096 + m * 64 + n]);
        }
    }
}

}  // namespace
}  // namespace vorna
