// Every worked example of the stretched blit (both colour families), the triangle rasteriser (set-up and
// scan, textured spans of both families, flat triangles) and the stretched, four-corner and box entry
// points, as one table: each row computes its pixels and names what they must be.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "soft_fixture.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_fill.h"
#include "softrender/soft_stretch.h"
#include "softrender/soft_triangle.h"

namespace {

using softtest::ApplyState;
using softtest::Pixels;
using softtest::RowCase;
using softtest::RowImages;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;
using vorna::SOFTVERTEX;
using Grid = std::vector<std::string>;

// Passed as the third argument of ApplyState by the helpers that build their own images. The flat
// draw-bright example passes its brightness, 0x808080, in the same place, so this is the
// brightness these helpers use when a case sets none.
constexpr std::uint32_t kOff = 0xFFFFFF;

// The row stretched into {x1, 0, x2, 1}.
Pixels Stretched(const RowCase& c, int x1, int x2) {
    // RowImages builds the destination row, the source row and the blend graph from the case.
    // Result reads the destination row back after the draw.
    RowImages images(c);
    // The rectangle is x1, y1, x2, y2. The examples show that x2 is exclusive and that x1 > x2
    // mirrors the row: {4, 0, 0, 1} shows source columns 3, 2, 1, 0.
    const INTRECT rect{x1, 0, x2, 1};
    vorna::StretchBlendBlitMemImg(images.dest(), images.src(), &rect, c.trans, images.graph());
    return images.Result();
}

// The row mapped at its own size onto the start of the destination row as a four-corner draw; in a
// one-row quad every pixel is drawn once.
Pixels Mapped(const RowCase& c) {
    // The destination row may be longer than the source. Only its first w pixels are covered, so
    // the others keep their starting values.
    RowImages images(c);
    const int w = images.src()->width;
    // Corners go in the order A(0,0), B(w,0), C(0,1), D(w,1): top-left, top-right, bottom-left,
    // bottom-right. The test of public corners 1 to 4 relies on this order.
    vorna::MapMemImgQuadToTarget(images.dest(), images.src(), 0, 0, w, 0, 0, 1, w, 1, c.trans,
                                 images.graph());
    return images.Result();
}

// A flat triangle over the whole destination row in colour.
Pixels FlatRow(const RowCase& c, std::uint32_t color) {
    RowImages images(c);
    // The width comes from the case's destination row, so the triangle spans the whole row
    // whatever the source size.
    const int w = static_cast<int>(c.dst.size());
    // The corners (0,0), (w,0), (0,1) make a triangle one row high. The "one row high" coverage
    // example shows that such a triangle fills only its top row, x from 0 to w-1.
    const SOFTVERTEX corners[3] = {{0, 0, 0, 0}, {w, 0, 0, 0}, {0, 1, 0, 0}};
    // With a null source the rasteriser draws a flat triangle in color. Texture coordinates (the
    // last two vertex fields) are then unused.
    vorna::RasterizeTriangleMemImg(images.dest(), nullptr, corners, c.trans, images.graph(), color);
    return images.Result();
}

// Source column numbers each destination pixel shows when a row of srcW pixels is stretched into
// [x1, x2) on a row of destW pixels clipped from clipLeft; -1 where nothing is drawn.
std::vector<int> ColumnsShown(int family, int srcW, int x1, int x2, int destW, int clipLeft = 0) {
    // The destination starts at 0, and each source pixel holds its column plus one. A 0 read back
    // therefore means "not drawn" and becomes -1 after the subtraction below.
    RowCase c{.family = family, .dst = Pixels(destW, 0), .clipLeft = clipLeft};
    for (int i = 0; i < srcW; ++i) c.src.push_back(static_cast<std::uint32_t>(i + 1));
    std::vector<int> out;
    // Worked example for 10 into 15: pixel x shows source column floor(x × 10 / 15). So x = 1
    // gives 0, x = 2 gives 1 and x = 4 gives 2, matching 0, 0, 1, 2, 2, ...
    for (const std::uint32_t v : Stretched(c, x1, x2)) out.push_back(static_cast<int>(v) - 1);
    return out;
}

// The same for the rows of a one-column source of srcH pixels stretched into [y1, y2).
std::vector<int> RowsShown(int srcH, int y1, int y2, int destH) {
    // This helper builds its images directly rather than through RowCase, because RowCase
    // describes a single row and this needs a single column.
    TestImage dest(1, destH, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(0);
    TestImage src(1, srcH, MEMIMG_XRGB8888, false, false, false);
    for (int y = 0; y < srcH; ++y) src.Set32(0, y, static_cast<std::uint32_t>(y + 1));
    // Mode 0 with parameter 255, and the clip covers the whole column. With no transparency and no
    // graph, every pixel inside [y1, y2) is written.
    ApplyState(0, 255, kOff, INTRECT{0, 0, 1, destH}, false);
    // A vertical rectangle from y1 to y2; y1 > y2 mirrors as it does across a row. For example,
    // (6, 0) over a 3-pixel source shows rows 2, 2, 1, 1, 0, 0.
    const INTRECT rect{0, y1, 1, y2};
    vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &rect, 0, nullptr);
    std::vector<int> out;
    for (int y = 0; y < destH; ++y) out.push_back(static_cast<int>(dest.Get32(0, y)) - 1);
    return out;
}

// Triangles in mode 2 on a black w x h image, flat in colour 1 or textured from a source of 1s of the
// given size: how often each pixel was drawn.
Grid Coverage(int w, int h, std::initializer_list<SOFTVERTEX> corners, int srcW = 0, int srcH = 0) {
    // Counting works because mode 2 adds. The destination starts at 0 and each draw adds 1, either
    // flat colour 1 or a texel of 1, so a pixel's final value is its number of draws.
    TestImage dest(w, h, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(0);
    // With srcW 0 this source is empty and is never passed. The call below uses nullptr, so those
    // triangles are flat.
    TestImage src(srcW, srcH, MEMIMG_XRGB8888, false, false, false);
    src.FillWith(1);
    ApplyState(2, 255, kOff, INTRECT{0, 0, w, h}, false);
    const std::vector<SOFTVERTEX> list(corners);
    // Corners are taken three at a time as independent triangles. A trailing group of fewer than
    // three is ignored.
    for (std::size_t i = 0; i + 3 <= list.size(); i += 3)
        vorna::RasterizeTriangleMemImg(dest.view(), srcW > 0 ? src.view() : nullptr, &list[i], 0, nullptr, 1);
    Grid out;
    for (int y = 0; y < h; ++y) {
        std::string row;
        // Each count becomes one digit, so a pixel drawn twice, for example on a shared diagonal,
        // reads '2'.
        for (int x = 0; x < w; ++x) row += static_cast<char>('0' + dest.Get32(x, y));
        out.push_back(row);
    }
    return out;
}

// The same for the four-corner draw of an srcW x srcH source of 1s onto the corners A, B, C, D.
Grid QuadCoverage(int w, int h, std::initializer_list<int> corners, int srcW, int srcH) {
    TestImage dest(w, h, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(0);
    TestImage src(srcW, srcH, MEMIMG_XRGB8888, false, false, false);
    src.FillWith(1);
    ApplyState(2, 255, kOff, INTRECT{0, 0, w, h}, false);
    // The eight ints are x, y pairs for A, B, C, D, handed to MapMemImgQuadToTarget in that order.
    const std::vector<int> c(corners);
    vorna::MapMemImgQuadToTarget(dest.view(), src.view(), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0,
                                 nullptr);
    Grid out;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += static_cast<char>('0' + dest.Get32(x, y));
        out.push_back(row);
    }
    return out;
}

// A w x h source whose texel (x, y) holds 'a' + x in its blue byte and 'A' + y in its green byte, mapped
// by draw onto a black destination; each pixel as two characters ("..": not drawn).
Grid Texels(int sw, int sh, int w, int h,
            const std::function<void(vorna::MEMIMG*, const vorna::MEMIMG*)>& draw) {
    // The destination is cleared to 0, which no texel can produce, because 'a' and 'A' are both
    // nonzero. A 0 read back therefore marks an undrawn pixel.
    TestImage dest(w, h, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(0);
    TestImage src(sw, sh, MEMIMG_XRGB8888, false, false, false);
    for (int y = 0; y < sh; ++y) {
        // For example, texel (1, 0) holds 'b' in its blue byte and 'A' in its green byte. It reads
        // back below as "bA": the column letter first, then the row letter.
        for (int x = 0; x < sw; ++x) src.Set32(x, y, static_cast<std::uint32_t>('a' + x) | ('A' + y) << 8);
    }
    // Mode 0 at parameter 255, with no transparency, brightness kOff and the clip over the whole
    // destination, so each drawn pixel is an exact copy of its texel.
    ApplyState(0, 255, kOff, INTRECT{0, 0, w, h}, false);
    draw(dest.view(), src.view());
    Grid out;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = dest.Get32(x, y);
            // The blue byte is printed before the green byte, so the row string can be read as
            // column letter, then row letter, per pixel.
            row += v == 0 ? std::string("..")
                          : std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
        }
        out.push_back(row);
    }
    return out;
}

// One triangle textured from the source (or flat when src is null), drawn on a fresh destination row.
void Triangle(vorna::MEMIMG* dest, const vorna::MEMIMG* src, std::initializer_list<SOFTVERTEX> corners) {
    // Copied into a vector so that the three corners sit contiguously for the pointer the
    // rasteriser takes.
    const std::vector<SOFTVERTEX> list(corners);
    // Colour 1 matters only when src is null. Transparency 0 and a null graph leave the texels
    // unweighted.
    vorna::RasterizeTriangleMemImg(dest, src, list.data(), 0, nullptr, 1);
}

// One table row. Because actual is a lambda, each example's draw runs only inside the test loop,
// after the lookup tables are built.
struct Example {
    std::string name;
    std::function<Pixels()> actual;
    Pixels expected;
};

Pixels One(std::uint32_t v) {
    return Pixels{v};
}

// ColumnsShown's -1 becomes 0xFFFFFFFF here. Both sides of each comparison go through Ints, so
// they still match.
Pixels Ints(const std::vector<int>& values) {
    return Pixels(values.begin(), values.end());
}

// Both colour families share this table. Each row's lambda builds its own images, so no row sees
// another's pixels.
std::vector<Example> StretchExamples() {
    std::vector<Example> rows = {
        {"the source's own size is drawn as a blit (50 % by halves)",
         [] { return Stretched({.mode = 1, .param = 128, .dst = {0x010101}, .src = {0x010101}}, 0, 1); },
         One(0)},
        {"stretched, the 50 % blend weighs by 128",
         [] {
             // Here the stretch path weighs each channel by 128 and keeps 1. The same-size row
             // above, which halves each pixel before adding, gives 0.
             return Stretched({.mode = 1, .param = 128, .dst = {0x010101, 0x010101}, .src = {0x010101}}, 0,
                              2);
         },
         Pixels{0x010101, 0x010101}},
        {"the source's size mirrored shows the columns from the right",
         [] { return Ints(ColumnsShown(MEMIMG_XRGB8888, 4, 4, 0, 4)); }, Ints({3, 2, 1, 0})},
        {"10 into 20", [] { return Ints(ColumnsShown(MEMIMG_XRGB8888, 10, 0, 20, 20)); },
         Ints({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9})},
        {"20 into 10", [] { return Ints(ColumnsShown(MEMIMG_XRGB8888, 20, 0, 10, 10)); },
         Ints({0, 2, 4, 6, 8, 10, 12, 14, 16, 18})},
        {"10 into 15", [] { return Ints(ColumnsShown(MEMIMG_XRGB8888, 10, 0, 15, 15)); },
         Ints({0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9})},
        {"20 into 10 on RGB565", [] { return Ints(ColumnsShown(MEMIMG_RGB565, 20, 0, 10, 10)); },
         Ints({0, 2, 4, 6, 8, 10, 12, 14, 16, 18})},
        {"halving rows", [] { return Ints(RowsShown(6, 0, 3, 3)); }, Ints({0, 2, 4})},
        {"doubling mirrored rows", [] { return Ints(RowsShown(3, 6, 0, 6)); }, Ints({2, 2, 1, 1, 0, 0})},
        {"clipping keeps each pixel on its source column",
         [] { return Ints(ColumnsShown(MEMIMG_XRGB8888, 10, 0, 15, 15, 4)); },
         Ints({-1, -1, -1, -1, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9})},
        {"mirrored with a blend graph: the weight of the source pixel shown",
         [] {
             // The two-pixel source is mirrored into four pixels. Pixels 0 and 1 show source
             // column 1, whose graph weight 200 turns white over black into 0xC7 (199, which is
             // 255 × 200 / 256 rounded down). Pixels 2 and 3 show column 0, weight 0, and stay 0.
             return Stretched({.dst = {0, 0, 0, 0}, .src = {0xFFFFFF, 0xFFFFFF}, .graph = {0, 200}}, 4, 0);
         },
         Pixels{0xC7C7C7, 0xC7C7C7, 0, 0}},
        {"empty rectangles and modes 7 and -1 draw nothing",
         [] {
             // Three refusals: an empty rectangle (x1 == x2), mode 7 and mode -1. Each leaves the
             // first pixel at 5.
             return Pixels{Stretched({.dst = {5, 5}, .src = {9}}, 1, 1)[0],
                           Stretched({.mode = 7, .dst = {5, 5}, .src = {9}}, 0, 2)[0],
                           Stretched({.mode = -1, .dst = {5, 5}, .src = {9}}, 0, 2)[0]};
         },
         Pixels{5, 5, 5}},
        {"alpha at 0 draws nothing, at 255 as opaque",
         [] {
             // Parameter 0 leaves 5, and parameter 255 copies 9 unchanged.
             return Pixels{Stretched({.mode = 1, .param = 0, .dst = {5, 5}, .src = {9}}, 0, 2)[0],
                           Stretched({.mode = 1, .param = 255, .dst = {5, 5}, .src = {9}}, 0, 2)[0]};
         },
         Pixels{5, 9}},
        {"subtract at 0: a palette source runs it, a direct one draws nothing",
         [] {
             // Subtract at parameter 0 still writes from a palette source; 0xFF101010 becomes
             // 0x00111110, with the fourth byte cleared. From a direct source it leaves 0xFF101010
             // untouched.
             return Pixels{
                 Stretched({.mode = 3, .param = 0, .dst = {0xFF101010, 0}, .src = {0}, .palette = {0xFFFFFF}},
                           0, 2)[0],
                 Stretched({.mode = 3, .param = 0, .dst = {0xFF101010, 0}, .src = {0xFFFFFF}}, 0, 2)[0]};
         },
         Pixels{0x00111110, 0xFF101010}},
        {"alpha 255 with transparency is copied whole",
         [] {
             // With transparency on, an alpha of 255 copies the texel and sets its fourth byte to
             // 0xFF.
             return Stretched({.dst = {0, 0}, .src = {0x123456}, .alpha = {255}, .trans = 1}, 0, 2);
         },
         Pixels{0xFF123456, 0xFF123456}},
        {"alpha 255 without transparency is weighed by 255",
         [] {
             // Without transparency, alpha 255 still weighs, like the graph above: 255 × 255 / 256
             // gives 254, that is 0xFE per channel.
             return Stretched({.dst = {0, 0}, .src = {0xFFFFFF}, .alpha = {255}}, 0, 2);
         },
         Pixels{0xFEFEFE, 0xFEFEFE}},
        {"multiply passes over alpha 0 with transparency",
         [] {
             // Alpha 0 with transparency makes multiply skip the pixel, so 0x123456 stays.
             return Stretched({.mode = 4, .dst = {0x123456, 0}, .src = {0xFFFFFF}, .alpha = {0}, .trans = 1},
                              0, 2);
         },
         Pixels{0x123456, 0}},
        {"full add keeps the low bits whatever the MMX flag",
         [] {
             // Either MMX setting gives channels of 5 + 2 = 7 and clears the fourth byte 0x7F.
             return Pixels{
                 Stretched({.mode = 2, .dst = {0x7F050505, 0}, .src = {0x020202}, .mmx = true}, 0, 2)[0],
                 Stretched({.mode = 2, .dst = {0x7F050505, 0}, .src = {0x020202}}, 0, 2)[0]};
         },
         Pixels{0x00070707, 0x00070707}},
        {"full subtract by the MMX flag",
         [] {
             // The MMX flag changes the result: with it on, the fourth byte 0x80 is kept; with it
             // off, the byte is cleared and two channels come out one higher.
             return Pixels{
                 Stretched(
                     {.mode = 3, .dst = {0x80808080, 0}, .src = {0}, .palette = {0x102030}, .mmx = true}, 0,
                     2)[0],
                 Stretched({.mode = 3, .dst = {0x80808080, 0}, .src = {0}, .palette = {0x102030}}, 0, 2)[0]};
         },
         Pixels{0x80706050, 0x00716150}},

        // RGB565.
        {"565 alpha 128 by the delta table, both ways",
         [] {
             // The 565 half blend is not symmetric: white over black gives 0x7BEF (15, 31, 15),
             // while black over white gives 0x8410 (16, 32, 16).
             return Pixels{
                 Stretched({.family = MEMIMG_RGB565, .mode = 1, .param = 128, .dst = {0, 0}, .src = {0xFFFF}},
                           0, 2)[0],
                 Stretched({.family = MEMIMG_RGB565, .mode = 1, .param = 128, .dst = {0xFFFF, 0}, .src = {0}},
                           0, 2)[0]};
         },
         Pixels{0x7BEF, 0x8410}},
        {"565 palette alpha 200: green 63 over 0 gives 49",
         [] {
             // Palette entry 0x07E0 is pure green, 63. At 200 over 0 it gives 63 × 200 / 256 =
             // 49.2, so 49, and 49 shifted into green is 0x0620.
             return Stretched({.family = MEMIMG_RGB565,
                               .mode = 1,
                               .param = 200,
                               .dst = {0, 0},
                               .src = {0},
                               .palette = {0x07E0}},
                              0, 2);
         },
         Pixels{0x0620, 0x0620}},
        {"565 opaque with alpha, no transparency: 0 keeps, 255 weighs",
         [] {
             // Alpha 0 keeps 0x1234. Alpha 255 weighs white down to 0xF7DE, that is 30, 62, 30 (31
             // × 255 / 256 and 63 × 255 / 256, both rounded down).
             return Stretched({.family = MEMIMG_RGB565,
                               .dst = {0x1234, 0x1234, 0, 0},
                               .src = {0xFFFF, 0xFFFF},
                               .alpha = {0, 255}},
                              0, 4);
         },
         Pixels{0x1234, 0x1234, 0xF7DE, 0xF7DE}},
        {"565 full add one pixel at a time",
         [] {
             // Red 31 plus 1 saturates at 31, so 0xF800 stays 0xF800.
             const Pixels single = Stretched(
                 {.family = MEMIMG_RGB565, .mode = 2, .dst = {0xF800, 0xF800}, .src = {0x0800}}, 0, 2);
             // Mirrored: pixel 0 shows source 1 (red 2) added to 0xF800, which saturates. Pixel 1
             // shows source 0, so 0 + 0 gives 0.
             const Pixels row = Stretched(
                 {.family = MEMIMG_RGB565, .mode = 2, .dst = {0xF800, 0}, .src = {0, 0x1000}}, 2, 0);
             return Pixels{single[0], row[0], row[1]};
         },
         Pixels{0xF800, 0xF800, 0x0000}},
        {"565 full subtract of black in every pixel",
         [] {
             // Mirrored across two black source pixels, each pixel gets the same result, so
             // neither column is skipped.
             return Stretched({.family = MEMIMG_RGB565, .mode = 3, .dst = {0, 0}, .src = {0, 0}}, 2, 0);
         },
         Pixels{0x0800, 0x0800}},
        {"565 multiply with alpha 0 keeps the pixel with and without transparency",
         [] {
             // Alpha 0 keeps white both with and without transparency.
             return Pixels{
                 Stretched({.family = MEMIMG_RGB565,
                            .mode = 4,
                            .dst = {0xFFFF, 0},
                            .src = {0xFFFF},
                            .alpha = {0},
                            .trans = 1},
                           0, 2)[0],
                 Stretched(
                     {.family = MEMIMG_RGB565, .mode = 4, .dst = {0xFFFF, 0}, .src = {0xFFFF}, .alpha = {0}},
                     0, 2)[0]};
         },
         Pixels{0xFFFF, 0xFFFF}},
        {"565 subtract at 0 from a palette: black and white",
         [] {
             // A palette source at parameter 0 still changes both pixels, 0 to 0x0800 and 0xFFFF
             // to 0xFFDF, while the direct source below leaves 0 and 0xFFFF alone.
             const Pixels palette = Stretched({.family = MEMIMG_RGB565,
                                               .mode = 3,
                                               .param = 0,
                                               .dst = {0, 0xFFFF},
                                               .src = {0},
                                               .palette = {0x1234}},
                                              0, 2);
             const Pixels direct = Stretched(
                 {.family = MEMIMG_RGB565, .mode = 3, .param = 0, .dst = {0, 0xFFFF}, .src = {0x1234}}, 0, 2);
             return Pixels{palette[0], palette[1], direct[0], direct[1]};
         },
         Pixels{0x0800, 0xFFDF, 0, 0xFFFF}},
        {"565 inverted source at 255 skips the transparent colour",
         [] {
             // Mirrored: pixel 0 shows 0x1111, the transparent colour, so it stays 0. Pixel 1
             // shows 0x4321, inverted to 0x4321 ^ 0xFFFF = 0xBCDE.
             return Stretched({.family = MEMIMG_RGB565,
                               .mode = 10,
                               .dst = {0, 0},
                               .src = {0x4321, 0x1111},
                               .key = 0x1111,
                               .trans = 1},
                              2, 0);
         },
         Pixels{0, 0xBCDE}},
    };
    return rows;
}

// The same blend rules, drawn through the quad and flat-triangle paths rather than the stretched
// blit.
std::vector<Example> TriangleExamples() {
    std::vector<Example> rows = {
        // Textured spans on XRGB8888.
        {"opaque with alpha: weighed without transparency, copied with it, alpha 0 skipped",
         [] {
             // Three results: weighed to 0xFEFEFE without transparency; copied with its fourth
             // byte set to 0xFF with transparency; and skipped at alpha 0, so 0x123456 stays.
             return Pixels{Mapped({.dst = {0}, .src = {0xFFFFFF}, .alpha = {255}})[0],
                           Mapped({.dst = {0}, .src = {0xFFFFFF}, .alpha = {255}, .trans = 1})[0],
                           Mapped({.dst = {0x123456}, .src = {0xFFFFFF}, .alpha = {0}, .trans = 1})[0]};
         },
         Pixels{0x00FEFEFE, 0xFFFFFFFF, 0x123456}},
        {"50 % has no halves form",
         [] {
             // Unlike the same-size blit, the span weighs by 128: 1 with 1 stays 1, and 200 with
             // 100 gives 150, that is 0x96.
             return Pixels{Mapped({.mode = 1, .param = 128, .dst = {0x010101}, .src = {0x010101}})[0],
                           Mapped({.mode = 1, .param = 128, .dst = {0xC8C8C8}, .src = {0x646464}})[0]};
         },
         Pixels{0x010101, 0x969696}},
        {"full add keeps the low bits whatever the MMX flag",
         [] {
             return Pixels{Mapped({.mode = 2, .dst = {0x7F050505}, .src = {0x020202}, .mmx = true})[0],
                           Mapped({.mode = 2, .dst = {0x7F050505}, .src = {0x020202}})[0]};
         },
         Pixels{0x00070707, 0x00070707}},
        {"subtract at 0: a palette source runs it, a direct one draws nothing",
         [] {
             // As with the stretch, subtract at 0 writes from a palette source (0 becomes
             // 0x00010100) and leaves the pixel alone with a direct one.
             return Pixels{Mapped({.mode = 3, .param = 0, .dst = {0}, .src = {0}, .palette = {0xFFFFFF}})[0],
                           Mapped({.mode = 3, .param = 0, .dst = {0}, .src = {0xFFFFFF}})[0]};
         },
         Pixels{0x00010100, 0}},
        {"multiply by alpha 0 keeps the pixel with and without transparency",
         [] {
             // The fourth byte 0xAB survives too, with or without transparency.
             return Pixels{
                 Mapped({.mode = 4, .dst = {0xAB123456}, .src = {0xFFFFFF}, .alpha = {0}})[0],
                 Mapped({.mode = 4, .dst = {0xAB123456}, .src = {0xFFFFFF}, .alpha = {0}, .trans = 1})[0]};
         },
         Pixels{0xAB123456, 0xAB123456}},
        {"transparent index skipped, another index of the same colour drawn",
         [] {
             // Indices 0 and 5 share the colour 0x808080. Only index 0 is transparent, so pixel 0
             // stays 0, while index 5 is drawn at 200: 128 × 200 / 256 = 100, that is 0x64.
             Pixels palette(6, 0);
             palette[0] = palette[5] = 0x808080;
             return Mapped(
                 {.mode = 1, .param = 200, .dst = {0, 0}, .src = {0, 5}, .palette = palette, .trans = 1});
         },
         Pixels{0, 0x646464}},
        {"a texel whose fourth byte differs from the transparent colour's is drawn",
         [] { return Mapped({.dst = {0}, .src = {0xFF00FF00}, .key = 0x0000FF00, .trans = 1}); },
         One(0xFF00FF00)},
        {"palette word copy clears the fourth byte",
         [] { return Mapped({.dst = {0xFF123456}, .src = {0}, .palette = {0x00ABCDEF}}); }, One(0x00ABCDEF)},

        // Textured spans on RGB565.
        {"565 opaque with alpha, no transparency: 0 keeps, 255 weighs",
         [] {
             // Alpha 0 keeps 0x1234, and alpha 255 weighs white down to 0xF7DE, as in the stretch
             // table.
             return Mapped(
                 {.family = MEMIMG_RGB565, .dst = {0x1234, 0}, .src = {0xFFFF, 0xFFFF}, .alpha = {0, 255}});
         },
         Pixels{0x1234, 0xF7DE}},
        {"565 alpha 128 by the delta table",
         [] {
             return Mapped({.family = MEMIMG_RGB565, .mode = 1, .param = 128, .dst = {0xFFFF}, .src = {0}});
         },
         One(0x8410)},
        {"565 full add and subtract one pixel at a time",
         [] {
             // Red saturates at 31 on add. The two-pixel subtract of black shows that each pixel
             // gets 0x0800, not just the first.
             const Pixels add =
                 Mapped({.family = MEMIMG_RGB565, .mode = 2, .dst = {0xF800}, .src = {0x0800}});
             const Pixels subtract =
                 Mapped({.family = MEMIMG_RGB565, .mode = 3, .dst = {0, 0}, .src = {0, 0}});
             return Pixels{add[0], subtract[0], subtract[1]};
         },
         Pixels{0xF800, 0x0800, 0x0800}},
        {"565 subtract at 0 from a palette, not from a direct source",
         [] {
             const Pixels palette = Mapped({.family = MEMIMG_RGB565,
                                            .mode = 3,
                                            .param = 0,
                                            .dst = {0, 0xFFFF},
                                            .src = {0, 0},
                                            .palette = {0x1234}});
             const Pixels direct = Mapped({.family = MEMIMG_RGB565,
                                           .mode = 3,
                                           .param = 0,
                                           .dst = {0, 0xFFFF},
                                           .src = {0x1234, 0x1234}});
             return Pixels{palette[0], palette[1], direct[0], direct[1]};
         },
         Pixels{0x0800, 0xFFDF, 0, 0xFFFF}},
        {"565 alpha 0 with transparency: multiply and alpha keep the pixel",
         [] {
             // Both multiply and alpha 200 skip an alpha-0 texel when transparency is on.
             return Pixels{Mapped({.family = MEMIMG_RGB565,
                                   .mode = 4,
                                   .dst = {0xFFFF},
                                   .src = {0xFFFF},
                                   .alpha = {0},
                                   .trans = 1})[0],
                           Mapped({.family = MEMIMG_RGB565,
                                   .mode = 1,
                                   .param = 200,
                                   .dst = {0xFFFF},
                                   .src = {0},
                                   .alpha = {0},
                                   .trans = 1})[0]};
         },
         Pixels{0xFFFF, 0xFFFF}},
        {"565 inverted source at 255 and 0, alpha and multiply-fade at 0",
         [] {
             // Mode 10 at 255 inverts black to 0xFFFF. Modes 10, 1 and 11 at parameter 0 each keep
             // 0x1234.
             return Pixels{
                 Mapped({.family = MEMIMG_RGB565, .mode = 10, .dst = {0x1234}, .src = {0}})[0],
                 Mapped({.family = MEMIMG_RGB565, .mode = 10, .param = 0, .dst = {0x1234}, .src = {0}})[0],
                 Mapped({.family = MEMIMG_RGB565, .mode = 1, .param = 0, .dst = {0x1234}, .src = {0}})[0],
                 Mapped({.family = MEMIMG_RGB565, .mode = 11, .param = 0, .dst = {0x1234}, .src = {0}})[0]};
         },
         Pixels{0xFFFF, 0x1234, 0x1234, 0x1234}},
        {"565 transparency by index and by colour word",
         [] {
             // In the palette row, index 0 is transparent and index 1, although the same colour,
             // is drawn. In the direct row, only the exact word 0x5555 is skipped.
             const Pixels palette = Mapped({.family = MEMIMG_RGB565,
                                            .dst = {7, 7},
                                            .src = {0, 1},
                                            .palette = {0x5555, 0x5555},
                                            .trans = 1});
             const Pixels direct = Mapped({.family = MEMIMG_RGB565,
                                           .dst = {7, 7},
                                           .src = {0x5555, 0x5556},
                                           .key = 0x5555,
                                           .trans = 1});
             return Pixels{palette[0], palette[1], direct[0], direct[1]};
         },
         Pixels{7, 0x5555, 7, 0x5556}},

        // Flat triangles.
        {"flat draw-bright divides by 255 (the fill by 256)",
         [] {
             // The flat draw divides by 255: 0xFF × 0x80 / 255 = 0x80, 0x80 × 0x80 / 255 = 64.25,
             // giving 0x40, and 0x40 × 0x80 / 255 gives 0x20. The fill divides by 256, so its red
             // is 0x7F.
             const Pixels flat = FlatRow({.dst = {0}, .bright = 0x808080}, 0xFF8040);
             // The fill reads the global state set here, mode 0 with brightness 0x808080, matching
             // the flat row's case.
             ApplyState(0, 255, 0x808080, INTRECT{0, 0, 1, 1}, false);
             TestImage fill(1, 1, MEMIMG_XRGB8888, false, false, true);
             vorna::FillRectMemImg(fill.view(), nullptr, 0xFF8040);
             return Pixels{flat[0], fill.Get32(0, 0)};
         },
         Pixels{0x804020, 0x7F4020}},
        {"flat opaque writes the colour word, fourth byte included",
         [] {
             // With no brightness given, the colour word is written unchanged, including 0xAB.
             return FlatRow({.dst = {0, 0}}, 0xAB123456);
         },
         Pixels{0xAB123456, 0xAB123456}},
        {"565 flat draw-bright",
         [] {
             // Brightness 0x808080 turns 565 white into 0x7BEF. With 0xFFFFFE, only blue drops,
             // from 31 × 254 / 255 to 30, giving 0xFFFE.
             return Pixels{FlatRow({.family = MEMIMG_RGB565, .dst = {0}, .bright = 0x808080}, 0xFFFF)[0],
                           FlatRow({.family = MEMIMG_RGB565, .dst = {0}, .bright = 0xFFFFFE}, 0xFFFF)[0]};
         },
         Pixels{0x7BEF, 0xFFFE}},
        {"flat at 0: alpha, add and subtract draw nothing, inverted and multiply-fade keep, multiply draws",
         [] {
             Pixels out;
             // The same flat colour over the same pixel in six modes at parameter 0. Only multiply
             // (mode 4) changes it, to 0x404040.
             for (const int mode : {1, 2, 3, 10, 11, 4})
                 out.push_back(FlatRow({.mode = mode, .param = 0, .dst = {0x808080}}, 0x808080)[0]);
             return out;
         },
         Pixels{0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x404040}},
        {"flat alpha at 255 writes the brightened colour",
         [] { return FlatRow({.mode = 1, .dst = {0}, .bright = 0x808080}, 0xFF8040); }, One(0x804020)},
        {"flat inverted at 255",
         [] {
             // The 565 colour is brightened to 0x7BEF before inversion, so it reads 0x7BEF ^
             // 0xFFFF. Black at default brightness inverts to 0xFEFEFE.
             return Pixels{FlatRow({.family = MEMIMG_RGB565, .mode = 10, .dst = {0x5555}, .bright = 0x808080},
                                   0xFFFF)[0],
                           FlatRow({.mode = 10, .dst = {0}}, 0)[0]};
         },
         Pixels{0x7BEF ^ 0xFFFF, 0xFEFEFE}},
        {"flat ignores transparency and the blend graph",
         [] { return FlatRow({.mode = 1, .param = 128, .dst = {0}, .trans = 1, .graph = {0}}, 0xFEFEFE); },
         One(0x7F7F7F)},
    };
    return rows;
}

TEST(SoftGeometryExamplesTest, StretchedBlitsGiveTheirPixels) {
    // The lookup tables must be built before any draw in the table runs.
    vorna::BuildMemImgTables();
    for (const Example& e : StretchExamples()) EXPECT_EQ(e.expected, e.actual()) << e.name;
    // Rows with .mmx = true turn the flag on, so it is reset here to keep later tests from
    // inheriting it.
    vorna::SetMemImgMmx(0);
}

TEST(SoftGeometryExamplesTest, TriangleSpansGiveTheirPixels) {
    vorna::BuildMemImgTables();
    for (const Example& e : TriangleExamples()) EXPECT_EQ(e.expected, e.actual()) << e.name;
    vorna::SetMemImgMmx(0);
}

// Which pixels the scan covers and which texels they show.
TEST(SoftGeometryExamplesTest, TriangleRowsAndSpans) {
    vorna::BuildMemImgTables();
    struct Case {
        std::string name;
        std::function<Grid()> actual;
        Grid expected;
    };
    const std::vector<Case> cases = {
        {"collinear or coincident corners draw nothing",
         [] {
             // The first triple is collinear, and the second has two coincident corners at (1, 1).
             // Neither covers a pixel.
             return Coverage(
                 6, 3, {{0, 0, 0, 0}, {2, 1, 0, 0}, {4, 2, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {5, 0, 0, 0}});
         },
         {"000000", "000000", "000000"}},
        {"the two halves of a quad drawn alone both draw the diagonal",
         [] {
             // Drawn as two separate triangles, both halves cover the diagonal from (4, 1) to (1,
             // 4), so those pixels read 2.
             return Coverage(
                 7, 6, {{1, 1, 0, 0}, {5, 1, 4, 0}, {1, 5, 0, 4}, {5, 1, 4, 0}, {1, 5, 0, 4}, {5, 5, 4, 4}},
                 4, 4);
         },
         {"0000000", "0111100", "0111200", "0112100", "0121100", "0000000"}},
        {"a quad at its natural size covers its rectangle once",
         [] {
             // Through the quad entry point, the same 4 x 4 square covers x 1 to 4 and y 1 to 4
             // exactly once.
             return QuadCoverage(7, 6, {1, 1, 5, 1, 1, 5, 5, 5}, 4, 4);
         },
         {"0000000", "0111100", "0111100", "0111100", "0111100", "0000000"}},
        {"a turned quad drawn once, across the top and left edges too",
         [] {
             // A rotated quad whose corners lie outside the image still covers each pixel at most
             // once, including along row 0 and column 0.
             return QuadCoverage(7, 6, {-2, 1, 3, -3, 2, 6, 7, 2}, 4, 4);
         },
         {"1111110", "1111111", "1111111", "1111110", "0111100", "0011000"}},
        {"flat, the same quad also covers the column whose texels lie past the source",
         [] {
             // The flat halves also reach column 5 on rows 1 to 4. The textured quad above leaves
             // it, because its texels there lie past the 4-wide source.
             return Coverage(
                 7, 6, {{1, 1, 0, 0}, {5, 1, 0, 0}, {1, 5, 0, 0}, {5, 1, 0, 0}, {1, 5, 0, 0}, {5, 5, 0, 0}});
         },
         {"0000000", "0111120", "0111210", "0112110", "0121110", "0000000"}},
        {"a top corner above row 0: its rows keep their places, the bottom corner's row is left out",
         [] {
             // Rows -3 to -1 are clipped, but rows 0 to 2 keep the widths they would have had: 5,
             // 4, 2. Row 3, the bottom corner's row, is not drawn.
             return Coverage(8, 6, {{0, -3, 0, 0}, {8, -3, 0, 0}, {0, 3, 0, 0}});
         },
         {"11111000", "11110000", "11000000", "00000000", "00000000", "00000000"}},
        {"a top corner above row 0, the middle corner on the left below it: the middle corner's row once",
         [] {
             // The middle corner (0, 2) starts the left edge's lower part. Its row, 2, appears
             // once with the full left reach.
             return Coverage(8, 8, {{4, -3, 0, 0}, {0, 2, 0, 0}, {6, 6, 0, 0}});
         },
         {"00111100", "01111100", "11111100", "00111100", "00011110", "00000110", "00000000", "00000000"}},
        {"corners at column -1 or further left leave column 0",
         [] {
             // The first triangle's corners at x -1 and -5 still fill column 0 on rows 0 to 9. The
             // second, with its right edge at x 0, adds nothing to the count.
             return Coverage(
                 2, 11,
                 {{-1, 0, 0, 0}, {-1, 10, 0, 0}, {-5, 5, 0, 0}, {0, 0, 0, 0}, {0, 10, 0, 0}, {-4, 5, 0, 0}});
         },
         {"10", "10", "10", "10", "10", "10", "10", "10", "10", "10", "00"}},
        {"a middle corner on the right: the lower edge starts just right of it",
         [] {
             // Below the middle corner (4, 4), each row starts just right of it. Rows 6 and 7 keep
             // a single pixel at x 5.
             return Coverage(8, 8, {{0, 0, 0, 0}, {4, 4, 0, 0}, {6, 8, 0, 0}});
         },
         {"10000000", "01000000", "00100000", "00110000", "00011000", "00001100", "00000100", "00000100"}},
        {"one row high: the top row only",
         [] {
             return Coverage(6, 3, {{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 1, 0, 0}});
         },
         {"111110", "000000", "000000"}},
        {"corners beyond the fixed-point range draw nothing",
         [] {
             // x 8192 is refused, so row 0 stays empty. x 8191 is accepted, so row 1 fills all
             // four pixels.
             return Coverage(
                 4, 2,
                 {{0, 0, 0, 0}, {8192, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {8191, 1, 0, 0}, {0, 2, 0, 0}});
         },
         {"0000", "1111"}},
        {"a quad at its natural size shows texel (i, j) at (x0 + i, y0 + j)",
         [] {
             // A 3 x 2 source onto corners (1,1), (4,1), (1,3), (4,3) shows texel (i, j) at (1 +
             // i, 1 + j), each exactly once.
             return Texels(3, 2, 5, 4, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 vorna::MapMemImgQuadToTarget(d, s, 1, 1, 4, 1, 1, 3, 4, 3, 0, nullptr);
             });
         },
         {"..........", "..aAbAcA..", "..aBbBcB..", ".........."}},
        {"public corners 1, 2, 3, 4 show texels (0, 0), (w, 0), (w, h), (0, h): mirrored when 1 and 2 swap",
         [] {
             // Public corners 1 = (4, 0), 2 = (1, 0), 3 = (1, 2), 4 = (4, 2), handed over as 1, 2, 4, 3.
             return Texels(3, 2, 6, 3, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 // Public corners 1 and 2 swapped, so texel column 0 appears at x 3 and column 2
                 // at x 1.
                 vorna::MapMemImgQuadToTarget(d, s, 4, 0, 1, 0, 4, 2, 1, 2, 0, nullptr);
             });
         },
         {"....cAbAaA..", "....cBbBaB..", "............"}},
        {"float corners are truncated toward zero",
         [] {
             return Texels(3, 2, 5, 4, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 // Each float corner truncates to the integer corners of the same square as the
                 // quad above, so the output matches it.
                 vorna::MapMemImgQuadToTargetF(d, s, 1.9f, 1.2f, 4.99f, 1.0f, 1.5f, 3.7f, 4.0f, 3.1f, 0,
                                               nullptr);
             });
         },
         {"..........", "..aAbAcA..", "..aBbBcB..", ".........."}},
        {"a corner at -0.5 becomes 0",
         [] {
             return Texels(2, 1, 3, 2, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 // -0.5 truncates toward zero to 0, not down to -1, so the quad starts at pixel
                 // (0, 0).
                 vorna::MapMemImgQuadToTargetF(d, s, -0.5f, -0.5f, 2.0f, 0.0f, 0.0f, 1.0f, 2.0f, 1.0f, 0,
                                               nullptr);
             });
         },
         {"aAbA..", "......"}},
        {"texels outside the source leave their pixels",
         [] {
             return Texels(2, 1, 6, 1, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 // u runs from -1 at x 0 to 3 at x 4. x 0 shows u -1 and x 3 shows u 2, both
                 // outside the 2-wide source, so only x 1 and 2 are drawn.
                 Triangle(d, s, {{0, 0, -1, 0}, {4, 0, 3, 0}, {0, 1, -1, 1}});
             });
         },
         {"..aAbA......"}},
        {"a gradient beyond the int range becomes its most negative value",
         [] {
             // dU/dx would be 16383 texels per pixel; as -2^31 (in 14.18) it wraps pixel 1 onto texel 0.
             return Texels(2, 1, 3, 1, [](vorna::MEMIMG* d, const vorna::MEMIMG* s) {
                 Triangle(d, s, {{0, 0, -8192, 0}, {1, 0, 8191, 0}, {0, 1, -8192, 0}});
             });
         },
         {"..aA.."}},
    };
    // Each case builds and reads its own images, so the order of cases does not matter.
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual()) << c.name;
}

TEST(SoftGeometryExamplesTest, TrianglesRefuseWhatTheyCannotDraw) {
    vorna::BuildMemImgTables();
    struct Case {
        const char* name;
        int destFormat;
        bool destPalette;
        bool destAlpha;
        int srcFormat;
        int mode;
    };
    const Case cases[] = {
        {"source of another format", MEMIMG_XRGB8888, false, false, MEMIMG_RGB565, 0},
        {"palette destination", MEMIMG_XRGB8888, true, false, MEMIMG_XRGB8888, 0},
        {"destination with alpha", MEMIMG_XRGB8888, false, true, MEMIMG_XRGB8888, 0},
        {"channel images", vorna::MEMIMG_CHANNEL8, false, false, vorna::MEMIMG_CHANNEL8, 0},
        {"mode 5", MEMIMG_XRGB8888, false, false, MEMIMG_XRGB8888, 5},
        {"mode 9", MEMIMG_XRGB8888, false, false, MEMIMG_XRGB8888, 9},
        {"mode 12", MEMIMG_XRGB8888, false, false, MEMIMG_XRGB8888, 12},
    };
    for (const Case& c : cases) {
        // The destination takes each case's format, palette and alpha settings, so a refusal can
        // come from any of them.
        TestImage dest(4, 2, c.destFormat, c.destPalette, c.destAlpha, true);
        dest.FillWith(0);
        // A byte-for-byte snapshot taken before any draw, for comparison with the destination
        // after both draws.
        TestImage before(4, 2, c.destFormat, c.destPalette, c.destAlpha, true);
        before.CopyBytesFrom(dest);
        TestImage src(4, 2, c.srcFormat, false, false, false);
        src.FillWith(0x5555);
        ApplyState(c.mode, 255, kOff, INTRECT{0, 0, 4, 2}, false);
        // The quad covers the whole 4 x 2 destination, so any pixel it wrote would change the
        // bytes.
        vorna::MapMemImgQuadToTarget(dest.view(), src.view(), 0, 0, 4, 0, 0, 2, 4, 2, 0, nullptr);
        const SOFTVERTEX corners[3] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 2, 0, 0}};
        // The flat triangle takes no source, so it is run only where the formats match. The
        // "source of another format" case is therefore tested through the quad alone.
        if (c.srcFormat == c.destFormat)
            vorna::RasterizeTriangleMemImg(dest.view(), nullptr, corners, 0, nullptr, 0x5555);
        EXPECT_TRUE(dest.SameBytes(before)) << c.name;
    }
}

TEST(SoftGeometryExamplesTest, BoxEntryPoints) {
    vorna::BuildMemImgTables();
    TestImage dest(40, 50, MEMIMG_XRGB8888, false, false, true);
    dest.FillWith(0);
    ApplyState(2, 255, kOff, INTRECT{0, 0, 40, 50}, false);
    // Mode 2 adds 1 along the frame. x2 and y2 are exclusive, so the frame's corners are (10, 20)
    // and (29, 39).
    EXPECT_EQ(0, vorna::FrameBoxOnTarget(dest.view(), 10, 20, 30, 40, 1, 255));
    int drawn = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inBox = x >= 10 && x <= 29 && y >= 20 && y <= 39;
            const bool border = inBox && (x == 10 || x == 29 || y == 20 || y == 39);
            EXPECT_EQ(border ? 1u : 0u, dest.Get32(x, y)) << x << "," << y;
            drawn += border;
        }
    }
    // The two full rows of 20 plus the two side columns of 18 (rows 21 to 38) give 76 pixels, so
    // no corner is drawn twice.
    EXPECT_EQ(2 * 20 + 2 * 18, drawn);
    // Corners given as 30, 40 to 20, 30 are reordered, and the far edges stay exclusive, so the
    // fill covers x 20 to 29 and y 30 to 39, adding 2.
    EXPECT_EQ(0, vorna::FillBoxOnTarget(dest.view(), 30, 40, 20, 30, 2));
    // (29, 39) is both a frame corner and inside the fill, so 1 + 2 gives 3.
    EXPECT_EQ(3u, dest.Get32(29, 39));
    EXPECT_EQ(2u, dest.Get32(20, 30));
    // (30, 40) lies past both exclusive edges, so it stays 0.
    EXPECT_EQ(0u, dest.Get32(30, 40));
}

}  // namespace
