// Known answers of the blits, the blend operations of both colour families, the palette blits,
// the run-table blits, the fill and the lines, as one table: each row computes its pixels and names what
// they must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "soft_fixture.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/pixel_params.h"
#include "softrender/rgb565_pixel_ops.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_fill.h"
#include "softrender/soft_line.h"
#include "softrender/xrgb_pixel_ops.h"

namespace {

using softtest::ApplyState;
using softtest::Pixels;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_CHANNEL8;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

// Draw-bright value that every case without its own `bright` passes in. The fill rows show it
// leaves colours as they are: white filled with it stays 0x00FFFFFF, while 0x808080 turns the same
// white into 0x007F7F7F.
constexpr std::uint32_t kOff = 0xFFFFFF;

using Blit = softtest::RowCase;

// The row blitted at (x, 0).
Pixels Run(const Blit& b) {
    // The fixture builds the destination, source and blend-graph images from the case's lists.
    // Result reads the destination row back after the blit, so each list in the table is the whole
    // destination row, not only the pixels the source covers.
    softtest::RowImages images(b);
    // The source lands at column b.x of row 0, so a negative x shifts the source left of the
    // destination. The transparency setting comes from the case, which chooses between the
    // run-table path (1) and the plain path (2) in the run-table rows below.
    vorna::BlendBlitMemImg(images.dest(), images.src(), b.x, 0, b.trans, images.graph());
    return images.Result();
}

// A fill of a w x h image holding `start`; returns every pixel in raster order.
struct Fill {
    // Selects both the pixel size of the image and how Run reads it back: Get32 for XRGB8888,
    // Get16 for anything else.
    int family = MEMIMG_XRGB8888;
    // Mode 0 is the plain write: the "opaque fill writes the fourth byte" row expects the colour
    // stored unchanged, fourth byte included.
    int mode = 0;
    // Full strength by default. Modes 1, 2, 3 and 10 at param 0 leave the image as it was.
    int param = 255;
    // kOff by default, so only the draw-bright row changes the filled colour through this field.
    std::uint32_t bright = kOff;
    int width = 1;
    int height = 1;
    // Every pixel holds this value before the fill, which gives the blending modes a known
    // destination to mix with.
    std::uint32_t start = 0;
    std::uint32_t color = 0;
    INTRECT clip{0, 0, 0, 0};  // empty = the whole image
    bool wholeImage = true;    // null rectangle
    // Read only when wholeImage is false. Its corners may come in either order, and a zero-width
    // rectangle such as {10, 10, 10, 20} fills nothing.
    INTRECT rect{0, 0, 0, 0};
};

// Appends one marker value after the pixels if any guard byte changed. The result is then longer
// than any expected list, so a write outside the image fails the comparison even when the pixels
// themselves are right.
Pixels Run(const Fill& f) {
    TestImage dest(f.width, f.height, f.family, false, false, true);
    // Worked example for the alpha row: start 0xC8C8C8 (200 per channel), colour 0x646464 (100) at
    // param 128 gives 150 = 0x96 per channel, the expected 0x969696.
    dest.FillWith(f.start);
    // Only the right edge is tested, so any clip whose right is 0 counts as the whole image,
    // whatever its other fields hold.
    const bool wholeClip = f.clip.right == 0;
    // The whole-image clip is {0, 0, width, height}. A real clip such as {10, 10, 20, 20} on a 64
    // x 48 image limits a null-rectangle fill to 100 pixels.
    ApplyState(f.mode, f.param, f.bright, wholeClip ? INTRECT{0, 0, f.width, f.height} : f.clip, false);
    // A null rectangle lets the fill cover the whole clip. Otherwise the rectangle is passed by
    // address, and the clip still cuts it.
    vorna::FillRectMemImg(dest.view(), f.wholeImage ? nullptr : &f.rect, f.color);
    Pixels out;
    for (int y = 0; y < f.height; ++y) {
        // RGB565 pixels come back as 16-bit values in the low half of each entry, so expected
        // values like 0xABCD compare directly.
        for (int x = 0; x < f.width; ++x)
            out.push_back(f.family == MEMIMG_XRGB8888 ? dest.Get32(x, y) : dest.Get16(x, y));
    }
    // The guard bands and row padding around the image stay as they were.
    for (std::size_t i = 0; i < static_cast<std::size_t>(softtest::kGuardBytes); ++i) {
        // Checks the i-th byte from the front and the i-th byte from the back of the buffer
        // together, so both guard bands are covered in one loop of kGuardBytes steps.
        if (dest.bytes()[i] != softtest::kGuardByte ||
            dest.bytes()[dest.size() - 1 - i] != softtest::kGuardByte) {
            // One marker is enough. The break stops more from being added, so a damaged band adds
            // exactly one entry.
            out.push_back(0xDEADBEEF);
            break;
        }
    }
    return out;
}

// Reduces a large result to one number, such as 64 * 48 filled pixels. The cast lets the count sit
// in a Pixels list beside ordinary pixel values.
std::uint32_t Count(const Pixels& pixels, std::uint32_t value) {
    return static_cast<std::uint32_t>(std::count(pixels.begin(), pixels.end(), value));
}

// Lines with colour 1 on a black 100 x 100 XRGB8888 image clipped to (0, 0, 100, 100); the drawn pixels
// as y << 16 | x in raster order.
Pixels Drawn(const std::vector<vorna::SOFTLINE>& lines, int mode = 0, int param = 255) {
    // A fresh 100 x 100 image for each call, so the results of separate cases never mix.
    TestImage dest(100, 100, MEMIMG_XRGB8888, false, false, true);
    // Black background, so any non-zero pixel afterwards was touched by a line.
    dest.FillWith(0);
    // The clip matches the image, so the clipping rows test against the edges 0 and 100.
    ApplyState(mode, param, kOff, INTRECT{0, 0, 100, 100}, false);
    // The count is the vector's size, so an empty list draws nothing.
    vorna::PlotLinesMemImg(dest.view(), lines.data(), static_cast<int>(lines.size()));
    Pixels out;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Coordinates are packed as y << 16 | x. Scanning rows top to bottom and columns left
            // to right therefore yields an ascending list, which matches the sorted lists Points,
            // Span and Bresenham build.
            if (dest.Get32(x, y) != 0) out.push_back(static_cast<std::uint32_t>(y << 16 | x));
        }
    }
    return out;
}

// Every segment built here has colour 1, with the last field left 0.
vorna::SOFTLINE Seg(int x1, int y1, int x2, int y2) {
    return vorna::SOFTLINE{x1, y1, x2, y2, 1, 0};
}

// Sorting lets expected points be written in drawing order. For the backwards slope, (4,0), (3,0),
// (2,1), (1,1) pack to 4, 3, 0x10002, 0x10001 and sort to 3, 4, 0x10001, 0x10002, the same order
// Drawn reports.
Pixels Points(std::vector<std::pair<int, int>> points) {
    Pixels out;
    for (const auto& [x, y] : points) out.push_back(static_cast<std::uint32_t>(y << 16 | x));
    std::sort(out.begin(), out.end());
    return out;
}

// Both ends are included and the ends may come in either order. Span(0, 9, 0) is the ten pixels a
// line from x 0 to x 10 draws, because lines leave out their end.
Pixels Span(int x1, int x2, int y) {
    std::vector<std::pair<int, int>> points;
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) points.emplace_back(x, y);
    return Points(points);
}

// Builds dx points starting at x1, so the point at x1 + dx is never included. Each y is y1 + i *
// dy / dx in integer division, which truncates. For example, Bresenham(10, 10, 90, 23) at i = 45
// gives 10 + 1035 / 90 = 21.
Pixels Bresenham(int x1, int y1, int dx, int dy) {
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < dx; ++i) points.emplace_back(x1 + i, y1 + i * dy / dx);
    return Points(points);
}

// Each row pairs a name, shown when the row fails, with a deferred call. The drawing only runs
// when the test invokes `actual`, after the tables are built.
struct Example {
    std::string name;
    std::function<Pixels()> actual;
    Pixels expected;
};

// Wraps a single result so one-value rows compare against one-entry lists.
Pixels One(std::uint32_t v) {
    return Pixels{v};
}

std::vector<Example> Examples() {
    using namespace vorna;
    // Prepares params at strength p with bright kOff and blends through their diffRow table, so
    // the delta rows use the same table a blit would. The result is not symmetric: 0 toward 31 at
    // 128 gives 15, while 31 toward 0 gives 16.
    const auto blue565 = [](std::uint32_t d, std::uint32_t x, int p) {
        const PIXELPARAMS pp = PreparePixelParams(p, kOff);
        return rgb565::BlendByDelta565(d, x, pp.diffRow);
    };
    std::vector<Example> rows = {
        // Operations on XRGB8888 pixels.
        {"BlendByShift 200 toward 100 at 128", [] { return One(xrgb::BlendByShift<8>(200, 100, 128)); },
         One(150)},
        {"BlendByShift 200 toward 100 at 127", [] { return One(xrgb::BlendByShift<8>(200, 100, 127)); },
         One(150)},
        {"BlendByShift 0 toward 255 at 254", [] { return One(xrgb::BlendByShift<8>(0, 255, 254)); },
         One(253)},
        {"AddPacked exact", [] { return One(xrgb::AddPacked(0x00102030, 0x00010203)); }, One(0x00112233)},
        {"AddPacked low bits", [] { return One(xrgb::AddPacked(0x0003030F, 0x000101F1)); }, One(0x000303FF)},
        {"AddBytesSaturated of the same", [] { return One(xrgb::AddBytesSaturated(0x0003030F, 0x000101F1)); },
         One(0x000404FF)},
        {"AddPacked carries into the fourth byte",
         [] { return One(xrgb::AddPacked(0x00808080, 0x00808080)); }, One(0x01FFFFFF)},
        {"AddPackedCoarse", [] { return One(xrgb::AddPackedCoarse(0x00050505, 0x00020202)); },
         One(0x00060607)},
        {"AddBytesSaturated", [] { return One(xrgb::AddBytesSaturated(0x00050505, 0x00020202)); },
         One(0x00070707)},
        {"SubtractPacked equal", [] { return One(xrgb::SubtractPacked(0x00808080, 0x00808080)); },
         One(0x10100)},
        {"SubtractPacked", [] { return One(xrgb::SubtractPacked(0x00102030, 0x00010203)); }, One(0x00111F2D)},
        {"SubtractBytesSaturated", [] { return One(xrgb::SubtractBytesSaturated(0x00102030, 0x00010203)); },
         One(0x000F1E2D)},
        {"SubtractBytesSaturated fourth byte",
         [] { return One(xrgb::SubtractBytesSaturated(0xFF808080, 0x00808080)); }, One(0xFF000000)},
        // Operations on RGB565 pixels.
        {"BlendByShift565 31 toward 0", [] { return One(rgb565::BlendByShift565<8>(31, 0, 128)); }, One(15)},
        {"BlendByShift565 0 toward 31", [] { return One(rgb565::BlendByShift565<8>(0, 31, 128)); }, One(15)},
        {"BlendByDelta565 0 toward 31", [=] { return One(blue565(0, 31, 128)); }, One(15)},
        {"BlendByDelta565 31 toward 0", [=] { return One(blue565(31, 0, 128)); }, One(16)},
        {"AddPacked565 blue carry", [] { return One(rgb565::AddPacked565(0x001F, 0x0001)); }, One(0x003F)},
        {"AddPackedCoarse565 red", [] { return One(rgb565::AddPackedCoarse565(0xF800, 0x0800)); },
         One(0xF000)},
        {"AddPackedCoarse565 green", [] { return One(rgb565::AddPackedCoarse565(0x07E0, 0x0020)); },
         One(0x07C0)},
        {"AddPackedPair565", [] { return One(rgb565::AddPackedPair565(0x0000F800, 0x00001000)); },
         One(0x0001F800)},
        {"SubtractPacked565 black", [] { return One(rgb565::SubtractPacked565(0x0000, 0x0000)); },
         One(0x0800)},
        {"SubtractPacked565 white", [] { return One(rgb565::SubtractPacked565(0xFFFF, 0x0000)); },
         One(0xFFDF)},
        {"SubtractPacked565 equal", [] { return One(rgb565::SubtractPacked565(0x1234, 0x1234)); },
         One(0x0800)},
        {"SubtractPackedPair565", [] { return One(rgb565::SubtractPackedPair565(0, 0)); }, One(0x08010800)},
        {"Multiply565 white", [] { return One(rgb565::Multiply565<0>(0xFFFF, 0xFFFF, 1)); }, One(0xF7DE)},

        // Blit frame and dispatch.
        {"alpha at 255 is the opaque copy",
         [] { return Run(Blit{.mode = 1, .dst = {0}, .src = {0x11223344}}); }, One(0x11223344)},
        {"alpha at 0 draws nothing",
         [] { return Run(Blit{.mode = 1, .param = 0, .dst = {5}, .src = {0xFFFFFF}}); }, One(5)},
        {"add at 0 draws nothing",
         [] { return Run(Blit{.mode = 2, .param = 0, .dst = {5}, .src = {0xFFFFFF}}); }, One(5)},
        {"multiply at 0 still runs",
         [] { return Run(Blit{.mode = 4, .param = 0, .dst = {0x808080}, .src = {0xFFFFFF}}); },
         One(0x7F7F7F)},
        {"inverted source at 0 leaves the pixel",
         [] { return Run(Blit{.mode = 10, .param = 0, .dst = {0x123456}, .src = {0}}); }, One(0x123456)},
        {"multiply-fade at 0 leaves the pixel",
         [] { return Run(Blit{.mode = 11, .param = 0, .dst = {0x123456}, .src = {0}}); }, One(0x123456)},
        {"wholly outside the clip",
         [] {
             // With x = -1, the one-pixel source falls left of column 0. Nothing reaches the
             // destination, and both pixels keep 1 and 2.
             return Run(Blit{.dst = {1, 2}, .src = {9}, .x = -1});
         },
         Pixels{1, 2}},
        {"unimplemented mode", [] { return Run(Blit{.mode = 5, .dst = {1}, .src = {9}}); }, One(1)},
        {"empty source", [] { return Run(Blit{.dst = {1}, .src = {}}); }, One(1)},
        {"blend graph read at the source's column",
         [] {
             // With x = -1, destination column 0 takes source column 1, whose graph weight 200
             // turns white over black into 0xC7C7C7. Destination column 1 takes source column 2,
             // whose weight 0 leaves it black. This shows the graph is indexed by source column.
             return Run(
                 Blit{.dst = {0, 0}, .src = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, .graph = {0, 200, 0}, .x = -1});
         },
         Pixels{0xC7C7C7, 0}},

        // Blends on XRGB8888 pixels.
        {"50 % blend by halves",
         [] { return Run(Blit{.mode = 1, .param = 128, .dst = {0x00010101}, .src = {0x00010101}}); }, One(0)},
        {"50 % blend clears the fourth byte",
         [] { return Run(Blit{.mode = 1, .param = 128, .dst = {0xFF204060}, .src = {0x00A0C0E0}}); },
         One(0x006080A0)},
        {"inverted source", [] { return Run(Blit{.mode = 10, .dst = {0x646464}, .src = {0x373737}}); },
         One(0xC7C7C7)},
        {"multiply-fade", [] { return Run(Blit{.mode = 11, .dst = {0xC8C8C8}, .src = {0x808080}}); },
         One(0x646464)},
        {"multiply white by white", [] { return Run(Blit{.mode = 4, .dst = {0xFFFFFF}, .src = {0xFFFFFF}}); },
         One(0xFEFEFE)},
        {"multiply by alpha 0 keeps the pixel",
         [] { return Run(Blit{.mode = 4, .dst = {0xFFFFFF}, .src = {0}, .alpha = {0}}); }, One(0xFFFFFF)},
        {"full add, MMX off", [] { return Run(Blit{.mode = 2, .dst = {0x00050505}, .src = {0x00020202}}); },
         One(0x00060607)},
        {"full add, MMX on",
         [] { return Run(Blit{.mode = 2, .dst = {0x00050505}, .src = {0x00020202}, .mmx = true}); },
         One(0x00070707)},
        {"graph weight 0: alpha keeps the pixel",
         [] {
             // A graph weight of 0 wins over param 200: the alpha blend leaves the destination
             // unchanged.
             return Run(Blit{.mode = 1, .param = 200, .dst = {0x123456}, .src = {0xFFFFFF}, .graph = {0}});
         },
         One(0x123456)},
        {"graph weight 0: add keeps the pixel",
         [] { return Run(Blit{.mode = 2, .dst = {0x123456}, .src = {0xFFFFFF}, .graph = {0}}); },
         One(0x123456)},
        // A zero amount still sets the low bits of green and red, so the pixel stays only where they are set.
        {"graph weight 0: subtract keeps odd green and red",
         [] {
             // In the second call, red 0x12 becomes 0x13 and green 0x34 becomes 0x35, while blue
             // 0x56 stays. In the first call, red and green are already odd, so the pixel is
             // unchanged.
             return Pixels{
                 Run(Blit{.mode = 3, .param = 9, .dst = {0x133557}, .src = {0xFFFFFF}, .graph = {0}})[0],
                 Run(Blit{.mode = 3, .param = 9, .dst = {0x123456}, .src = {0xFFFFFF}, .graph = {0}})[0]};
         },
         Pixels{0x133557, 0x133556}},
        {"graph weight 0: multiply turns black",
         [] { return Run(Blit{.mode = 4, .dst = {0x123456}, .src = {0xFFFFFF}, .graph = {0}}); }, One(0)},
        {"transparent colour with another fourth byte is drawn",
         [] { return Run(Blit{.dst = {0}, .src = {0xFFFF00FF}, .key = 0x00FF00FF, .trans = 1}); },
         One(0xFFFF00FF)},

        // Blends on RGB565 pixels.
        {"565 alpha 128 white over black",
         [] {
             // Each channel lands halfway: red 15 << 11 = 0x7800, green 31 << 5 = 0x03E0, blue 15.
             // Together they give 0x7BEF.
             return Run(Blit{.family = MEMIMG_RGB565, .mode = 1, .param = 128, .dst = {0}, .src = {0xFFFF}});
         },
         One(0x7BEF)},
        {"565 alpha 1..3 keeps the destination",
         [] {
             // The three lowest nonzero strengths must all leave 0x1234 untouched.
             Pixels out;
             // Each Run returns a one-pixel row, so [0] takes its only pixel.
             for (int p : {1, 2, 3})
                 out.push_back(Run(Blit{
                     .family = MEMIMG_RGB565, .mode = 1, .param = p, .dst = {0x1234}, .src = {0xFFFF}})[0]);
             return out;
         },
         Pixels{0x1234, 0x1234, 0x1234}},
        {"565 alpha 252..254 writes the source",
         [] {
             // The three strengths just under full must all produce the source exactly, 0xABCD.
             Pixels out;
             for (int p : {252, 253, 254})
                 out.push_back(Run(Blit{
                     .family = MEMIMG_RGB565, .mode = 1, .param = p, .dst = {0x1234}, .src = {0xABCD}})[0]);
             return out;
         },
         Pixels{0xABCD, 0xABCD, 0xABCD}},
        {"565 alpha 200 uses layer 50",
         [] {
             // Green 63 at strength 200 must come out as green 50, the value 50 << 5 = 0x0640,
             // with red and blue staying 0.
             return Run(Blit{.family = MEMIMG_RGB565, .mode = 1, .param = 200, .dst = {0}, .src = {0x07E0}});
         },
         One(50 << 5)},
        {"565 alpha with bright blends by the delta table",
         [] {
             // With bright set to 0xFEFFFF, the results match the BlendByDelta565 rows above: 15
             // for 31 over 0, and 16 for 0 over 31.
             return Pixels{Run(Blit{.family = MEMIMG_RGB565,
                                    .mode = 1,
                                    .param = 128,
                                    .dst = {0},
                                    .src = {31},
                                    .bright = 0xFEFFFF})[0],
                           Run(Blit{.family = MEMIMG_RGB565,
                                    .mode = 1,
                                    .param = 128,
                                    .dst = {31},
                                    .src = {0},
                                    .bright = 0xFEFFFF})[0]};
         },
         Pixels{15, 16}},
        {"565 opaque copies colours of alpha 0",
         [] { return Run(Blit{.family = MEMIMG_RGB565, .dst = {0x5678}, .src = {0x1234}, .alpha = {0}}); },
         One(0x1234)},
        {"565 opaque with bright weighs by alpha",
         [] {
             // Source alpha 0 is ignored by the plain 565 copy in the row above. With bright set,
             // the same pixel leaves the destination 0x5678 in place.
             return Run(Blit{.family = MEMIMG_RGB565,
                             .dst = {0x5678},
                             .src = {0x1234},
                             .alpha = {0},
                             .bright = 0xFEFFFF});
         },
         One(0x5678)},
        {"565 full add drops the red low bit",
         [] { return Run(Blit{.family = MEMIMG_RGB565, .mode = 2, .dst = {0xF800}, .src = {0x0800}}); },
         One(0xF000)},
        {"565 add at 254 keeps the red low bit",
         [] {
             // Red 31 plus red 2 at strength 254 stays at red 31 (0xF800). At full strength, the
             // row above shows the low red bit dropped (0xF000).
             return Run(
                 Blit{.family = MEMIMG_RGB565, .mode = 2, .param = 254, .dst = {0xF800}, .src = {0x1000}});
         },
         One(0xF800)},
        {"565 full add pair carries into the second pixel",
         [] {
             // The red overflow of the first pixel shows up as 0x0001 in the second pixel, while
             // the first pixel reads 0xF800.
             return Run(Blit{.family = MEMIMG_RGB565, .mode = 2, .dst = {0xF800, 0}, .src = {0x1000, 0}});
         },
         Pixels{0xF800, 0x0001}},
        {"565 full add pair with a transparent first pixel",
         [] {
             // With the first source pixel matching the key, that pixel is skipped. No carry
             // reaches the second pixel, which stays 0.
             return Run(Blit{.family = MEMIMG_RGB565,
                             .mode = 2,
                             .dst = {0xF800, 0},
                             .src = {0x1000, 0},
                             .key = 0x1000,
                             .trans = 1});
         },
         Pixels{0xF800, 0x0000}},
        {"565 subtract of black",
         [] {
             // For each strength 1, 200 and 255, a black source gives 0x0800 over black and 0xFFDF
             // over white. These are the same values SubtractPacked565 gives above, so the
             // strength makes no difference here.
             Pixels out;
             for (int p : {1, 200, 255}) {
                 out.push_back(
                     Run(Blit{.family = MEMIMG_RGB565, .mode = 3, .param = p, .dst = {0}, .src = {0}})[0]);
                 out.push_back(Run(
                     Blit{.family = MEMIMG_RGB565, .mode = 3, .param = p, .dst = {0xFFFF}, .src = {0}})[0]);
             }
             return out;
         },
         Pixels{0x0800, 0xFFDF, 0x0800, 0xFFDF, 0x0800, 0xFFDF}},
        {"565 full subtract pair",
         [] {
             // The pair subtract splits into the two halves of SubtractPackedPair565(0, 0) =
             // 0x08010800: the low half 0x0800 goes to the first pixel and the high half 0x0801 to
             // the second.
             return Run(Blit{.family = MEMIMG_RGB565, .mode = 3, .dst = {0, 0}, .src = {0, 0}});
         },
         Pixels{0x0800, 0x0801}},
        {"565 multiply by alpha 0 keeps the pixel",
         [] {
             // Covers both transparency settings. Either way, source alpha 0 leaves white at
             // 0xFFFF.
             return Pixels{
                 Run(Blit{.family = MEMIMG_RGB565, .mode = 4, .dst = {0xFFFF}, .src = {0}, .alpha = {0}})[0],
                 Run(Blit{.family = MEMIMG_RGB565,
                          .mode = 4,
                          .dst = {0xFFFF},
                          .src = {0},
                          .alpha = {0},
                          .trans = 1})[0]};
         },
         Pixels{0xFFFF, 0xFFFF}},
        {"565 multiply white by white",
         [] { return Run(Blit{.family = MEMIMG_RGB565, .mode = 4, .dst = {0xFFFF}, .src = {0xFFFF}}); },
         One(0xF7DE)},
        {"565 multiply-fade at 0 keeps the pixel",
         [] {
             // Strength 0 leaves the pixel even with a white source.
             return Run(
                 Blit{.family = MEMIMG_RGB565, .mode = 11, .param = 0, .dst = {0x1234}, .src = {0xFFFF}});
         },
         One(0x1234)},
        {"565 inverted source at 255",
         [] { return Run(Blit{.family = MEMIMG_RGB565, .mode = 10, .dst = {0x1234}, .src = {0}}); },
         One(0xFFFF)},
        {"565 alpha 0 keeps the pixel in every mode, skipped or weighed by 0",
         [] {
             // All seven modes run with transparency 1, param 200 and source alpha 0. Every one
             // must keep 0x1234.
             Pixels out;
             for (int mode : {0, 1, 2, 3, 10, 4, 11}) {
                 out.push_back(Run(Blit{.family = MEMIMG_RGB565,
                                        .mode = mode,
                                        .param = 200,
                                        .dst = {0x1234},
                                        .src = {0xFFFF},
                                        .alpha = {0},
                                        .trans = 1})[0]);
             }
             return out;
         },
         Pixels{0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}},

        // Palette sources.
        {"transparent index skipped, same colour at another index drawn",
         [] {
             // Transparency is on, and the expected row shows index 0 skipped. Index 5 maps to the
             // same colour 0 but is still written, so transparency follows the index, not the
             // colour.
             return Run(Blit{.dst = {7, 7}, .src = {0, 5}, .palette = {0, 0, 0, 0, 0, 0}, .trans = 1});
         },
         Pixels{7, 0}},
        {"four transparent indexes, then three and one",
         [] {
             // Key 3: six transparent indexes come first, then index 1, which draws 0x1111, then
             // one more index 3. Only column 6 changes.
             return Run(Blit{.family = MEMIMG_RGB565,
                             .dst = {7, 7, 7, 7, 7, 7, 7, 7},
                             .src = {3, 3, 3, 3, 3, 3, 1, 3},
                             .palette = {0, 0x1111, 0, 0x3333},
                             .key = 3,
                             .trans = 1});
         },
         Pixels{7, 7, 7, 7, 7, 7, 0x1111, 7}},
        {"palette word copy clears the fourth byte",
         [] { return Run(Blit{.dst = {0xFF123456}, .src = {0}, .palette = {0x00ABCDEF}}); }, One(0x00ABCDEF)},
        {"palette subtract at 0 on RGB565",
         [] {
             // From a palette source at strength 0, the results match SubtractPacked565 (0x0800
             // over black, 0xFFDF over white). A direct source at 0 leaves black as it was.
             return Pixels{
                 Run(Blit{.family = MEMIMG_RGB565,
                          .mode = 3,
                          .param = 0,
                          .dst = {0},
                          .src = {0},
                          .palette = {0xFFFF}})[0],
                 Run(Blit{.family = MEMIMG_RGB565,
                          .mode = 3,
                          .param = 0,
                          .dst = {0xFFFF},
                          .src = {0},
                          .palette = {0xFFFF}})[0],
                 Run(Blit{.family = MEMIMG_RGB565, .mode = 3, .param = 0, .dst = {0}, .src = {0xFFFF}})[0]};
         },
         Pixels{0x0800, 0xFFDF, 0}},
        {"palette subtract at 0 on XRGB8888",
         [] {
             // The same strength-0 subtract on XRGB8888: a palette white source turns black into
             // 0x00010100 and leaves white at 0x00FFFFFF.
             return Pixels{
                 Run(Blit{.mode = 3, .param = 0, .dst = {0}, .src = {0}, .palette = {0xFFFFFF}})[0],
                 Run(Blit{.mode = 3, .param = 0, .dst = {0xFFFFFF}, .src = {0}, .palette = {0xFFFFFF}})[0]};
         },
         Pixels{0x00010100, 0x00FFFFFF}},
        {"palette full add by the MMX flag",
         [] {
             // With the MMX flag, the results match AddBytesSaturated and keep the fourth byte
             // (0x7F070707). Without it, they match AddPackedCoarse and clear the fourth byte
             // (0x00060607).
             return Pixels{
                 Run(Blit{.mode = 2, .dst = {0x7F050505}, .src = {0}, .palette = {0x020202}, .mmx = true})[0],
                 Run(Blit{.mode = 2, .dst = {0x7F050505}, .src = {0}, .palette = {0x020202}})[0]};
         },
         Pixels{0x7F070707, 0x00060607}},
        {"palette 50 % blend is the same with and without MMX",
         [] {
             // Both calls must give 0x006080A0, the value of the direct-source 50 % row.
             return Pixels{
                 Run(Blit{.mode = 1,
                          .param = 128,
                          .dst = {0xFF204060},
                          .src = {0},
                          .palette = {0xA0C0E0},
                          .mmx = true})[0],
                 Run(Blit{
                     .mode = 1, .param = 128, .dst = {0xFF204060}, .src = {0}, .palette = {0xA0C0E0}})[0]};
         },
         Pixels{0x006080A0, 0x006080A0}},

        // Run-table blits: the same call once on the run-table path (transparency 1) and once on the plain
        // path (transparency 2, which never takes it).
        {"130 opaque pixels from three codes",
         [] {
             // 130 pixels of one colour, with a key that never matches. The result is reduced to a
             // count of 0x123456 entries, so the row expects 130.
             const Pixels row(130, 0x123456);
             return One(Count(
                 Run(Blit{.dst = Pixels(130, 0), .src = row, .key = 1, .trans = 1, .runs = true}), 0x123456));
         },
         One(130)},
        {"alphas 0, 255 and 128",
         [] {
             // Alpha 0 leaves black, alpha 255 writes white with the fourth byte set (0xFFFFFFFF),
             // and alpha 128 gives 0x7F7F7F.
             return Run(Blit{.dst = {0, 0, 0},
                             .src = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                             .alpha = {0, 255, 128},
                             .trans = 1,
                             .runs = true});
         },
         Pixels{0, 0xFFFFFFFF, 0x7F7F7F}},
        {"every pixel transparent draws nothing",
         [] {
             // Both source pixels match key 7, so the destination keeps its 5s.
             return Run(Blit{.dst = {5, 5}, .src = {7, 7}, .key = 7, .trans = 1, .runs = true});
         },
         Pixels{5, 5}},
        {"50 % blend by weight: the run-table blit keeps the fourth byte, the plain blit clears it",
         [] {
             // Calls the same blit with transparency 1 or 2. Only the path taken differs between
             // the two.
             const auto blit = [](int trans, std::uint32_t d, std::uint32_t s) {
                 return Run(Blit{.mode = 1,
                                 .param = 128,
                                 .dst = {d},
                                 .src = {s},
                                 .key = 1,
                                 .trans = trans,
                                 .runs = true})[0];
             };
             // The expected values show the difference: over 0xAB010101, source 0x010101 keeps the
             // pixel on the run-table path but gives 0 on the plain path, like the "halves" row
             // above.
             return Pixels{blit(1, 0xFF204060, 0x00A0C0E0), blit(2, 0xFF204060, 0x00A0C0E0),
                           blit(1, 0xAB010101, 0x00010101), blit(2, 0xAB010101, 0x00010101)};
         },
         Pixels{0xFF6080A0, 0x006080A0, 0xAB010101, 0}},
        {"full add: the run-table blit keeps the low bits whatever the MMX flag",
         [] {
             // Only transparency and the MMX flag vary between calls.
             const auto blit = [](int trans, bool mmx) {
                 return Run(Blit{.mode = 2,
                                 .dst = {0x7F050505},
                                 .src = {0x020202},
                                 .key = 1,
                                 .trans = trans,
                                 .mmx = mmx,
                                 .runs = true})[0];
             };
             // The run-table path gives 0x00070707 with the flag off and on. The plain path with
             // the flag off gives the coarse sum 0x00060607.
             return Pixels{blit(1, false), blit(1, true), blit(2, false)};
         },
         Pixels{0x00070707, 0x00070707, 0x00060607}},
        {"565 alpha blend weighs each channel through the delta table",
         [] {
             // Each call takes its own transparency, strength, destination and source.
             const auto blit = [](int trans, int p, std::uint32_t d, std::uint32_t s) {
                 return Run(Blit{.family = MEMIMG_RGB565,
                                 .mode = 1,
                                 .param = p,
                                 .dst = {d},
                                 .src = {s},
                                 .key = 1,
                                 .trans = trans,
                                 .runs = true})[0];
             };
             // At 200, green 63 comes out 49 on the run-table path (0x0620) and 50 on the plain
             // path (0x0640). The two strength-128 calls reproduce the 15 and 16 of the delta
             // rows.
             return Pixels{blit(1, 200, 0, 0x07E0), blit(2, 200, 0, 0x07E0), blit(1, 128, 0, 31),
                           blit(1, 128, 31, 0)};
         },
         Pixels{0x0620, 50 << 5, 15, 16}},
        {"565 full add, one pixel at a time, in the run-table and the plain blit",
         [] {
             // Both transparency settings run on pixel lists of the caller's choice.
             const auto blit = [](int trans, Pixels d, Pixels s) {
                 return Run(Blit{.family = MEMIMG_RGB565,
                                 .mode = 2,
                                 .dst = d,
                                 .src = s,
                                 .key = 1,
                                 .trans = trans,
                                 .runs = true});
             };
             // A lone pixel: red 31 plus red 1 stays 0xF800.
             const Pixels single = blit(1, {0xF800}, {0x0800});
             // On the run-table path, the red overflow does not reach the second pixel, which
             // stays 0.
             const Pixels row = blit(1, {0xF800, 0}, {0x1000, 0});
             // On the plain path, the same pair carries 0x0001 into the second pixel.
             const Pixels plain = blit(2, {0xF800, 0}, {0x1000, 0});
             return Pixels{single[0], row[0], row[1], plain[0], plain[1]};
         },
         Pixels{0xF800, 0xF800, 0x0000, 0xF800, 0x0001}},
        {"565 full subtract, one pixel at a time, in the run-table and the plain blit",
         [] {
             // The same black-on-black pair subtract on each path.
             const auto blit = [](int trans) {
                 return Run(Blit{.family = MEMIMG_RGB565,
                                 .mode = 3,
                                 .dst = {0, 0},
                                 .src = {0, 0},
                                 .key = 1,
                                 .trans = trans,
                                 .runs = true});
             };
             const Pixels runs = blit(1);
             const Pixels plain = blit(2);
             // The run-table path gives 0x0800 for both pixels. The plain path gives the pair
             // result 0x0800 and 0x0801.
             return Pixels{runs[0], runs[1], plain[0], plain[1]};
         },
         Pixels{0x0800, 0x0800, 0x0800, 0x0801}},
        {"multiply: the run-table and the plain blit both leave source alpha 0 as it was",
         [] {
             // Source alpha 0 leaves white on both families and on both paths. Alpha 255 with a
             // grey source gives 0x7F7F7F.
             return Pixels{
                 Run(Blit{
                     .mode = 4, .dst = {0x00FFFFFF}, .src = {0}, .alpha = {0}, .trans = 1, .runs = true})[0],
                 Run(Blit{.family = MEMIMG_RGB565,
                          .mode = 4,
                          .dst = {0xFFFF},
                          .src = {0},
                          .alpha = {0},
                          .trans = 1,
                          .runs = true})[0],
                 Run(Blit{.mode = 4,
                          .dst = {0xFFFFFF},
                          .src = {0x808080},
                          .alpha = {255},
                          .trans = 1,
                          .runs = true})[0],
                 Run(Blit{
                     .mode = 4, .dst = {0x00FFFFFF}, .src = {0}, .alpha = {0}, .trans = 2, .runs = true})[0]};
         },
         Pixels{0x00FFFFFF, 0xFFFF, 0x7F7F7F, 0x00FFFFFF}},
        {"run-table subtract at 0 from a palette image, not from a direct one",
         [] {
             // Strength 0 from a palette source still subtracts (0x0800). From a direct source, it
             // leaves black at 0.
             return Pixels{Run(Blit{.family = MEMIMG_RGB565,
                                    .mode = 3,
                                    .param = 0,
                                    .dst = {0},
                                    .src = {0},
                                    .palette = {0xFFFF},
                                    .key = 9,
                                    .trans = 1,
                                    .runs = true})[0],
                           Run(Blit{.family = MEMIMG_RGB565,
                                    .mode = 3,
                                    .param = 0,
                                    .dst = {0},
                                    .src = {0xFFFF},
                                    .key = 9,
                                    .trans = 1,
                                    .runs = true})[0]};
         },
         Pixels{0x0800, 0}},
        {"transparent index above 255 makes no skip runs",
         [] {
             // A key of 0x100 matches no byte-sized index, so both indexes are drawn with their
             // palette colours.
             return Run(Blit{.dst = {9, 9},
                             .src = {0, 1},
                             .palette = {0x111111, 0x222222},
                             .key = 0x100,
                             .trans = 1,
                             .runs = true});
         },
         Pixels{0x111111, 0x222222}},

        // Rectangle fill.
        {"null rectangle fills the whole clip",
         [] { return One(Count(Run(Fill{.width = 64, .height = 48, .color = 9}), 9)); }, One(64 * 48)},
        {"null rectangle cut to a 10 x 10 clip",
         [] {
             // The 10 x 10 clip cuts the null-rectangle fill to 100 pixels of colour 9.
             return One(Count(Run(Fill{.width = 64, .height = 48, .color = 9, .clip = {10, 10, 20, 20}}), 9));
         },
         One(100)},
        {"corners in either order",
         [] {
             // Fills a 32 x 32 image through the given rectangle rather than the whole image.
             const auto fill = [](INTRECT r) {
                 return Run(Fill{.width = 32, .height = 32, .color = 9, .wholeImage = false, .rect = r});
             };
             // Packs two checks into one value, 1 when both hold: reversed corners must give the
             // same image as ordered ones, and that image must hold 100 pixels of colour 9.
             return One(fill({20, 20, 10, 10}) == fill({10, 10, 20, 20}) &&
                        Count(fill({10, 10, 20, 20}), 9) == 100);
         },
         One(1)},
        {"empty rectangle",
         [] {
             // A zero-width rectangle must leave no pixel of colour 9.
             return One(Count(
                 Run(Fill{
                     .width = 32, .height = 32, .color = 9, .wholeImage = false, .rect = {10, 10, 10, 20}}),
                 9));
         },
         One(0)},
        {"fill draw-bright divides by 256",
         [] {
             // White under bright 0x808080 gives 255 * 128 / 256 = 127.5, which lands at 0x7F per
             // channel. With kOff, white stays 0x00FFFFFF.
             return Pixels{Run(Fill{.bright = 0x808080, .color = 0x00FFFFFF})[0],
                           Run(Fill{.color = 0x00FFFFFF})[0]};
         },
         Pixels{0x007F7F7F, 0x00FFFFFF}},
        {"opaque fill writes the fourth byte", [] { return Run(Fill{.color = 0xFF102030}); },
         One(0xFF102030)},
        {"fill alpha 128",
         [] { return Run(Fill{.mode = 1, .param = 128, .start = 0xC8C8C8, .color = 0x646464}); },
         One(0x969696)},
        {"fill multiply white on white",
         [] {
             // Multiply white on white loses one step per channel. On XRGB8888, 255 becomes 254
             // (0xFEFEFE). On RGB565, red and blue 31 become 30 and green 63 becomes 62: 0xF000 |
             // 0x07C0 | 0x1E = 0xF7DE.
             return Pixels{Run(Fill{.family = MEMIMG_RGB565, .mode = 4, .start = 0xFFFF, .color = 0xFFFF})[0],
                           Run(Fill{.mode = 4, .start = 0xFFFFFF, .color = 0xFFFFFF})[0]};
         },
         Pixels{0xF7DE, 0xFEFEFE}},
        {"fill modes 1, 2, 3 and 10 at 0 leave the image",
         [] {
             // Modes 1, 2, 3 and 10 at strength 0 must each leave 0x123456.
             Pixels out;
             for (int mode : {1, 2, 3, 10})
                 out.push_back(Run(Fill{.mode = mode, .param = 0, .start = 0x123456, .color = 0xFFFFFF})[0]);
             return out;
         },
         Pixels{0x123456, 0x123456, 0x123456, 0x123456}},
        {"odd 16-bit width stops at the last pixel",
         [] { return Run(Fill{.family = MEMIMG_RGB565, .width = 3, .color = 0xABCD}); },
         Pixels{0xABCD, 0xABCD, 0xABCD}},

        // Lines.
        {"horizontal line leaves out its end", [] { return Drawn({Seg(0, 0, 10, 0)}); }, Span(0, 9, 0)},
        {"a point draws nothing", [] { return Drawn({Seg(0, 0, 0, 0)}); }, Pixels{}},
        {"x-major slope", [] { return Drawn({Seg(0, 0, 4, 2)}); }, Points({{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
        {"x-major slope backwards", [] { return Drawn({Seg(4, 0, 0, 2)}); },
         Points({{4, 0}, {3, 0}, {2, 1}, {1, 1}})},
        {"diagonal", [] { return Drawn({Seg(0, 0, 3, 3)}); }, Points({{0, 0}, {1, 1}, {2, 2}})},
        {"y-major slope", [] { return Drawn({Seg(0, 0, 2, 5)}); },
         Points({{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}})},
        {"clipped on the left", [] { return Drawn({Seg(-10, 5, 10, 5)}); }, Span(0, 9, 5)},
        {"clipped on the right", [] { return Drawn({Seg(90, 5, 110, 5)}); }, Span(90, 99, 5)},
        {"clipped end point one outside", [] { return Drawn({Seg(50, 0, -50, 0)}); }, Span(0, 50, 0)},
        {"clipped diagonal", [] { return Drawn({Seg(-10, -10, 10, 10)}); }, Bresenham(0, 0, 10, 10)},
        {"clipped anti-diagonal", [] { return Drawn({Seg(-10, 50, 50, -10)}); },
         [] {
             // The segment enters the clip at (0, 40) and leaves at (40, 0), giving 41 points on
             // the anti-diagonal.
             std::vector<std::pair<int, int>> p;
             for (int i = 0; i <= 40; ++i) p.emplace_back(i, 40 - i);
             return Points(p);
         }()},
        {"clipped long slope", [] { return Drawn({Seg(10, 10, 200, 60)}); }, Bresenham(10, 10, 90, 23)},
        {"segments that cannot touch the clip",
         [] {
             // One segment lies right of the image and one above and left of it. Neither reaches a
             // pixel.
             return Drawn({Seg(150, 5, 200, 50), Seg(-5, -1, -1, -5)});
         },
         Pixels{}},
        {"box outline draws each border pixel once",
         [] {
             // An 8 x 8 image drawn in mode 2, so a pixel plotted twice reads 2 instead of 1.
             TestImage dest(8, 8, MEMIMG_XRGB8888, false, false, true);
             dest.FillWith(0);
             ApplyState(2, 255, kOff, INTRECT{0, 0, 8, 8}, false);
             // Four sides of a box from (1, 2) to (5, 6). Each side leaves out its end point,
             // which is where the next side starts.
             const vorna::SOFTLINE box[] = {
                 {1, 2, 5, 2, 1, 0}, {5, 2, 5, 6, 1, 0}, {5, 6, 1, 6, 1, 0}, {1, 6, 1, 2, 1, 0}};
             vorna::PlotLinesMemImg(dest.view(), box, 4);
             Pixels out;
             for (int y = 0; y < 8; ++y) {
                 for (int x = 0; x < 8; ++x) out.push_back(dest.Get32(x, y));
             }
             // The 5 x 5 border holds 16 pixels, each drawn once. The other 48 stay 0, and no
             // pixel reaches 2.
             return Pixels{Count(out, 1), Count(out, 0), Count(out, 2)};
         },
         Pixels{16, 48, 0}},
        {"one pixel wide outline draws its inner pixels twice",
         [] {
             // Another mode-2 image, so overlaps show up as 2.
             TestImage dest(3, 6, MEMIMG_XRGB8888, false, false, true);
             dest.FillWith(0);
             ApplyState(2, 255, kOff, INTRECT{0, 0, 3, 6}, false);
             // The first and third segments are single points and draw nothing. Going down from y
             // 1, the second segment covers y 1 to 3. Going up from y 4, the fourth covers y 4 to
             // 2.
             const vorna::SOFTLINE box[] = {
                 {1, 1, 1, 1, 1, 0}, {1, 1, 1, 4, 1, 0}, {1, 4, 1, 4, 1, 0}, {1, 4, 1, 1, 1, 0}};
             vorna::PlotLinesMemImg(dest.view(), box, 4);
             // Rows 2 and 3 are covered by both long segments (2). Rows 1 and 4 are covered by one
             // each (1).
             return Pixels{dest.Get32(1, 1), dest.Get32(1, 2), dest.Get32(1, 3), dest.Get32(1, 4)};
         },
         Pixels{1, 2, 2, 1}},
        {"line alpha at 0 draws nothing", [] { return Drawn({Seg(0, 0, 10, 0)}, 1, 0); }, Pixels{}},
        {"full line add uses AddPacked",
         [] {
             // The destination is 2 x 1 and only pixel 0 is set. The line from x 0 to x 1 leaves
             // out its end, so only pixel 0 is drawn.
             TestImage dest(2, 1, MEMIMG_XRGB8888, false, false, true);
             dest.Set32(0, 0, 0x0003030F);
             ApplyState(2, 255, kOff, INTRECT{0, 0, 2, 1}, false);
             // Adding 0x000101F1 to 0x0003030F must give the AddPacked "low bits" value
             // 0x000303FF, not the saturated 0x000404FF.
             vorna::PlotLineMemImg(dest.view(), 0, 0, 1, 0, 0x000101F1);
             return One(dest.Get32(0, 0));
         },
         One(0x000303FF)},
        {"no lines for count 0 or -1",
         [] {
             TestImage dest(4, 1, MEMIMG_XRGB8888, false, false, true);
             dest.FillWith(0);
             ApplyState(0, 255, kOff, INTRECT{0, 0, 4, 1}, false);
             const vorna::SOFTLINE line = Seg(0, 0, 4, 0);
             // A count of 0 must draw nothing, even though the pointer refers to a valid segment.
             vorna::PlotLinesMemImg(dest.view(), &line, 0);
             // A negative count must also draw nothing.
             vorna::PlotLinesMemImg(dest.view(), &line, -1);
             // ORing the first and last pixels gives 0 only when neither was drawn.
             return One(dest.Get32(0, 0) | dest.Get32(3, 0));
         },
         One(0)},
    };
    return rows;
}

TEST(SoftWorkedExamplesTest, EveryExampleGivesItsPixels) {
    // The tables must exist before any case runs. The Example calls are deferred, so building the
    // list below does no drawing.
    vorna::BuildMemImgTables();
    for (const Example& e : Examples()) {
        // Each failure reports the row's name, and the loop goes on to check every other row.
        EXPECT_EQ(e.expected, e.actual()) << e.name;
    }
    // Sets the MMX switch back to 0 once all rows have run, since some rows run with the MMX flag
    // on.
    vorna::SetMemImgMmx(0);
}

}  // namespace
