// The engine's blits, fills and lines against the reference model over random small images: every
// family, source kind, blend mode (the unimplemented ones too), special parameter, feature combination
// and MMX flag, with odd widths, random clips and negative positions. Whole buffers are compared, so the
// guard bands around each destination are checked with the pixels.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <sstream>
#include <string>

#include "soft_fixture.h"
#include "soft_reference_geometry.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_fill.h"
#include "softrender/soft_line.h"
#include "softrender/soft_stretch.h"
#include "softrender/soft_triangle.h"

namespace {

using softtest::ApplyState;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

// The ends of the byte range, the midpoint and the values next to each of them, plus a few in
// between; every family, source kind and mode of the blit, fill and line walks runs at each one.
constexpr int kParams[] = {0, 1, 3, 4, 127, 128, 129, 200, 252, 254, 255};
// Besides the implemented modes, -1 and the gaps between listed values also go through both the
// engine and the reference, so whatever the engine does with them must match too.
constexpr int kModes[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 15, -1};
// A walk stops after this many failing cases. Each failure has already been recorded through
// ADD_FAILURE, so stopping early shortens the log but does not change the verdict.
constexpr int kMaxFailures = 10;
// Each blit case is drawn this many times, each time with fresh random images, a new position and
// a new clip.
constexpr int kBlitRounds = 2;
// The stretched and triangle loops: the parameters they treat apart (0, 128, 255) and a few others, the
// implemented modes and one that draws nothing.
constexpr int kGeometryParams[] = {0, 1, 128, 200, 254, 255};
constexpr int kGeometryModes[] = {0, 1, 2, 3, 4, 7, 10, 11};

// Direct sources hold plain colours. Alpha sources also carry a random alpha per pixel. Palette
// sources hold byte indices into a 256-entry palette that is filled at random.
enum class SourceKind { Direct, Alpha, Palette };

// One point of the walk in ForEachBlitCase, handed to the visitor and printed by Describe when a
// draw differs. With graph set, a CHANNEL8 blend graph goes to the draw; with bright set, a random
// draw-bright colour replaces 0xFFFFFF.
struct BlitCase {
    int family;
    SourceKind kind;
    int mode;
    int param;
    bool graph;
    bool bright;
    int trans;
    bool mmx;
};

// Puts the case, the position, the source size and the clip into one line, enough to tell which
// case failed. Because the generator's seed is fixed, rerunning the test replays the same images.
std::string Describe(const BlitCase& c, int x, int y, int sw, int sh, const INTRECT& clip) {
    std::ostringstream out;
    out << "family " << c.family << " kind " << static_cast<int>(c.kind) << " mode " << c.mode << " p "
        << c.param << " graph " << c.graph << " bright " << c.bright << " trans " << c.trans << " mmx "
        << c.mmx << " at (" << x << ", " << y << ") size " << sw << "x" << sh << " clip " << clip.left << ","
        << clip.top << "," << clip.right << "," << clip.bottom;
    return out.str();
}

// Whether a case runs with the MMX meaning both ways, or one way picked at random.
enum class MmxChoice { Both, Random };

// All randomness comes from one mt19937 with a fixed seed. Adding, removing or reordering any
// Random call therefore changes every case drawn after it.
class SoftDifferentialTest : public testing::Test {
  protected:
    // The engine's lookup tables must exist before anything is drawn, so they are built before
    // each test.
    void SetUp() override { vorna::BuildMemImgTables(); }
    // Sets the MMX flag back to 0 so the next test does not start with whatever value the last
    // case left.
    void TearDown() override { vorna::SetMemImgMmx(0); }

    // Gives a value in [0, bound - 1]. bound must be at least 1, because with 0 the expression
    // bound - 1 wraps to the largest uint32 value.
    std::uint32_t Random(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng_);
    }
    // Both ends are inclusive, and lo must not exceed hi. Several callers derive their bounds from
    // the clip and the source size, so those bounds have to stay ordered.
    int RandomIn(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A pixel value biased toward the values the loops treat specially.
    std::uint32_t RandomColor(int family) {
        // 0xFFFFFFFF and 0xFF000000 carry bits above the 24 colour bits. 0x0821 sets the lowest
        // bit of each 565 field.
        const std::uint32_t specials32[] = {0, 0xFFFFFF, 0xFFFFFFFF, 0x808080, 0x010101, 0xFF000000};
        const std::uint32_t specials16[] = {0, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0821};
        // One draw in four is a special value. Otherwise a 32-bit colour takes the raw generator
        // output, top byte included, and any other family is treated as 16-bit and takes a value
        // below 0x10000.
        if (Random(4) == 0) return family == MEMIMG_XRGB8888 ? specials32[Random(6)] : specials16[Random(6)];
        return family == MEMIMG_XRGB8888 ? static_cast<std::uint32_t>(rng_()) : Random(0x10000);
    }

    // 0 and 255 each come out a little more than a quarter of the time, and the rest is uniform
    // over 0..255.
    int RandomAlpha() {
        const int pick = static_cast<int>(Random(4));
        return pick == 0 ? 0 : pick == 1 ? 255 : static_cast<int>(Random(256));
    }

    // About one pixel in four receives the transparent key. For palette pixels only the key's low
    // byte is stored, so a key of 0x105 leaves index 5 in the image, and 0x105 must not match that
    // index. A 16-bit alpha source never receives the key.
    void FillRandom(TestImage& img, int family, SourceKind kind, std::uint32_t key) {
        const vorna::MEMIMG& v = *img;
        for (int y = 0; y < v.height; ++y) {
            for (int x = 0; x < v.width; ++x) {
                const bool useKey = Random(4) == 0;
                if (kind == SourceKind::Palette) {
                    *img.At(x, y) = static_cast<std::uint8_t>(useKey ? key : Random(256));
                } else if (family == MEMIMG_XRGB8888) {
                    std::uint32_t c = useKey ? key : RandomColor(family);
                    // A 32-bit alpha pixel keeps the colour bits of the key or random colour and
                    // replaces the top byte with a random alpha.
                    if (kind == SourceKind::Alpha)
                        c = (c & 0xFFFFFF) | static_cast<std::uint32_t>(RandomAlpha()) << 24;
                    img.Set32(x, y, c);
                } else if (kind == SourceKind::Alpha) {
                    img.Set16A(x, y, RandomColor(family), RandomAlpha());
                } else {
                    img.Set16(x, y, useKey ? key : RandomColor(family));
                }
            }
        }
        // The palette is filled after the pixels. 32-bit entries have their top byte cleared,
        // while 16-bit entries may be any of the special or random values.
        if (kind == SourceKind::Palette) {
            for (int i = 0; i < 256; ++i) {
                if (family == MEMIMG_XRGB8888) {
                    img.SetPalette32(i, RandomColor(family) & 0xFFFFFF);
                } else {
                    img.SetPalette16(i, RandomColor(family));
                }
            }
        }
    }

    // Each pixel becomes one random byte. This is used for the CHANNEL8 blend graphs.
    void FillRandomBytes(TestImage& img) {
        const vorna::MEMIMG& v = *img;
        for (int y = 0; y < v.height; ++y) {
            for (int x = 0; x < v.width; ++x) *img.At(x, y) = static_cast<std::uint8_t>(Random(256));
        }
    }

    // Half the time the result is one of the listed values: 0xFF123456 has a top byte set and
    // 0x00FFFFFE has bit 0 clear. Otherwise it is a random 24-bit value with bit 0 cleared.
    std::uint32_t RandomBright() {
        const std::uint32_t specials[] = {0x808080, 0xFEFFFF, 0x000000, 0xFF123456, 0x00FFFFFE};
        return Random(2) == 0 ? specials[Random(5)] : static_cast<std::uint32_t>(rng_()) & 0xFFFFFE;
    }

    // The ramp lives in g_softDrawState and is read by every draw, so each case rewrites all of it
    // before drawing. 0 and 255 each take about a quarter of the entries.
    void RandomizeRamp() {
        for (std::uint8_t& w : vorna::g_softDrawState.blendGraphRamp) {
            const int pick = static_cast<int>(Random(4));
            w = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : Random(256));
        }
    }

    // A third of the time the clip is the whole image. Otherwise the left edge lies in [0, w-1]
    // and the right edge in [left+1, w], so the clip is never empty and never leaves the image;
    // for w = 1 it can only be 0..1.
    INTRECT RandomClip(int w, int h) {
        if (Random(3) == 0) return INTRECT{0, 0, w, h};
        const int left = RandomIn(0, w - 1);
        const int top = RandomIn(0, h - 1);
        return INTRECT{left, top, RandomIn(left + 1, w), RandomIn(top + 1, h)};
    }

    // Transparent values above what a pixel holds (a palette index above 255, a 16-bit colour above 0xFFFF)
    // must match nothing, so such keys are drawn now and then.
    std::uint32_t RandomTransparentKey(const BlitCase& c) {
        const bool palette = c.kind == SourceKind::Palette;
        std::uint32_t key = palette ? Random(256) : RandomColor(c.family);
        // One key in sixteen gets bit 8 set (palette) or bit 16 set (colour), putting it above
        // anything a pixel can hold.
        if (Random(16) == 0) key |= palette ? 0x100 : 0x10000;
        return key;
    }

    // One blit on random images; false after a mismatch.
    bool RunBlit(const BlitCase& c) {
        // Odd widths are included. The smallest destination, 1x1, is also drawn.
        const int dw = RandomIn(1, 13);
        const int dh = RandomIn(1, 9);
        TestImage dest(dw, dh, c.family, false, false, true);
        FillRandom(dest, c.family, SourceKind::Direct, 0);
        // expected starts as a byte copy of dest. The engine draws into dest and the reference
        // into expected, so any difference in the buffers comes from the two draws.
        TestImage expected(dw, dh, c.family, false, false, true);
        expected.CopyBytesFrom(dest);

        const bool palette = c.kind == SourceKind::Palette;
        const bool alpha = c.kind == SourceKind::Alpha;
        const std::uint32_t key = RandomTransparentKey(c);
        // One source dimension in sixteen is 0, so empty sources reach both the engine and the
        // reference.
        const int sw = Random(16) == 0 ? 0 : RandomIn(1, 11);
        const int sh = Random(16) == 0 ? 0 : RandomIn(1, 8);
        // Sometimes the source is a sub-view of a larger image, read through its own offset; often it has a
        // run table (a sub-view never follows it).
        const bool derived = Random(4) == 0;
        const bool runs = Random(2) == 0;
        // A derived source is a window at (2, 1) in a parent that is 3 columns wider and 2 rows
        // taller. That leaves two columns to its left, one to its right, and one row above and one
        // below it.
        TestImage whole(derived ? sw + 3 : sw, derived ? sh + 2 : sh, c.family, palette, alpha, false, key,
                        runs);
        FillRandom(whole, c.family, c.kind, key);
        // The run table is built only after FillRandom, so it describes the final pixels.
        if (runs) whole.BuildRuns();
        vorna::MEMIMG sub{};
        if (derived) vorna::DeriveMemImgView(&sub, &*whole, 2, 1, sw, sh);
        const vorna::MEMIMG& src = derived ? sub : *whole;

        // One graph in eight for a case with a graph is a column narrower than the source (5 → 4;
        // 0 stays 0). The other graphs are up to 2 columns wider and 1 row taller than the source.
        const bool smallGraph = c.graph && Random(8) == 0;
        TestImage graph(smallGraph ? std::max(sw - 1, 0) : sw + static_cast<int>(Random(3)),
                        smallGraph ? sh : sh + static_cast<int>(Random(2)), vorna::MEMIMG_CHANNEL8, false,
                        false, false);
        FillRandomBytes(graph);
        RandomizeRamp();

        const INTRECT clip = RandomClip(dw, dh);
        // ApplyState sets the engine's draw state and returns the same settings as the reference
        // State, so both draws see one mode, parameter, bright colour, clip and MMX flag.
        const softref::State st =
            ApplyState(c.mode, c.param, c.bright ? RandomBright() : 0xFFFFFF, clip, c.mmx);
        // Mostly overlapping the clip rectangle, sometimes anywhere around the image, and with a run table
        // often wholly inside it.
        const bool anywhere = Random(4) == 0 || sw == 0 || sh == 0;
        // Holding the source wholly inside the clip needs it to fit, so inside is only tried when
        // sw and sh do not exceed the clip's size.
        const bool inside = runs && !anywhere && sw <= clip.right - clip.left &&
                            sh <= clip.bottom - clip.top && Random(2) == 0;
        // The overlapping range keeps at least one column in the clip. For a clip of 2..6 and sw
        // 4, x runs from -1 to 5. The range used otherwise, -sw-2 .. dw+1, can put the source
        // entirely off the image.
        int x = anywhere ? RandomIn(-sw - 2, dw + 1) : RandomIn(clip.left - sw + 1, clip.right - 1);
        int y = anywhere ? RandomIn(-sh - 2, dh + 1) : RandomIn(clip.top - sh + 1, clip.bottom - 1);
        if (inside) {
            // Here x runs from clip.left to clip.right - sw. For a clip of 2..6 and sw 4, that
            // gives x = 2 only.
            x = RandomIn(clip.left, clip.right - sw);
            y = RandomIn(clip.top, clip.bottom - sh);
        }
        const vorna::MEMIMG* graphView = c.graph ? graph.view() : nullptr;
        vorna::BlendBlitMemImg(dest.view(), &src, x, y, c.trans, graphView);
        // The reference receives exactly the arguments the engine received, including the same
        // graph view or nullptr.
        softref::Blit(st, *expected.view(), src, x, y, c.trans, graphView);
        if (derived) vorna::ReleaseMemImg(&sub);
        if (dest.SameBytes(expected)) return true;
        ADD_FAILURE() << Describe(c, x, y, sw, sh, clip);
        return false;
    }

    // A corner pair along one axis: mostly anywhere around the destination, sometimes exactly the source's
    // size (drawn as a blit) or that size mirrored.
    std::pair<int, int> RandomSpan(int destSize, int srcSize) {
        const int pick = static_cast<int>(Random(6));
        const int from = RandomIn(-4, destSize + 2);
        if (pick == 0) return {from, from + srcSize};
        if (pick == 1) return {from + srcSize, from};
        return {from, RandomIn(-4, destSize + 4)};
    }

    // One stretched blit on random images; false after a mismatch.
    bool RunStretch(const BlitCase& c) {
        const int dw = RandomIn(1, 14);
        const int dh = RandomIn(1, 10);
        TestImage dest(dw, dh, c.family, false, false, true);
        FillRandom(dest, c.family, SourceKind::Direct, 0);
        TestImage expected(dw, dh, c.family, false, false, true);
        expected.CopyBytesFrom(dest);

        const bool palette = c.kind == SourceKind::Palette;
        const bool alpha = c.kind == SourceKind::Alpha;
        const std::uint32_t key = RandomTransparentKey(c);
        const int sw = Random(16) == 0 ? 0 : RandomIn(1, 9);
        const int sh = Random(16) == 0 ? 0 : RandomIn(1, 7);
        const bool runs = Random(2) == 0;
        // Unlike RunBlit, the stretched source is always a whole image and never a derived view.
        TestImage src(sw, sh, c.family, palette, alpha, false, key, runs);
        FillRandom(src, c.family, c.kind, key);
        if (runs) src.BuildRuns();
        const bool smallGraph = c.graph && Random(8) == 0;
        // Here a short graph is only narrower. Its height is still sh plus 0 or 1.
        TestImage graph(smallGraph ? std::max(sw - 1, 0) : sw + static_cast<int>(Random(3)),
                        sh + static_cast<int>(Random(2)), vorna::MEMIMG_CHANNEL8, false, false, false);
        FillRandomBytes(graph);
        RandomizeRamp();

        const INTRECT clip = RandomClip(dw, dh);
        const softref::State st =
            ApplyState(c.mode, c.param, c.bright ? RandomBright() : 0xFFFFFF, clip, c.mmx);
        const auto [x1, x2] = RandomSpan(dw, sw);
        const auto [y1, y2] = RandomSpan(dh, sh);
        // The corners may come in either order, so the rect may be reversed or empty on either
        // axis.
        const INTRECT rect{x1, y1, x2, y2};
        const vorna::MEMIMG* graphView = c.graph ? graph.view() : nullptr;
        vorna::StretchBlendBlitMemImg(dest.view(), src.view(), &rect, c.trans, graphView);
        softref::Stretch(st, *expected.view(), *src, rect, c.trans, graphView);
        if (dest.SameBytes(expected)) return true;
        ADD_FAILURE() << "stretch to " << x1 << "," << y1 << "," << x2 << "," << y2 << " "
                      << Describe(c, x1, y1, sw, sh, clip);
        return false;
    }

    // A corner coordinate: mostly on or just around an axis of the given size, rarely anywhere in the
    // fixed-point range or just beyond it.
    int RandomCoordinate(int size) {
        const int pick = static_cast<int>(Random(64));
        if (pick == 0) return RandomIn(-8192, 8191);
        if (pick == 1) return Random(2) == 0 ? RandomIn(8192, 9000) : RandomIn(-9000, -8193);
        return RandomIn(-2, size + 2);
    }

    // One triangle on random images (flat: no source); false after a mismatch.
    bool RunTriangle(const BlitCase& c, bool flat) {
        const int dw = RandomIn(1, 16);
        const int dh = RandomIn(1, 12);
        TestImage dest(dw, dh, c.family, false, false, true);
        FillRandom(dest, c.family, SourceKind::Direct, 0);
        TestImage expected(dw, dh, c.family, false, false, true);
        expected.CopyBytesFrom(dest);

        const bool palette = c.kind == SourceKind::Palette;
        const bool alpha = c.kind == SourceKind::Alpha;
        const std::uint32_t key = RandomTransparentKey(c);
        const int sw = Random(16) == 0 ? 0 : RandomIn(1, 9);
        const int sh = Random(16) == 0 ? 0 : RandomIn(1, 7);
        // The triangle's source is always whole and has no run table.
        TestImage src(sw, sh, c.family, palette, alpha, false, key);
        FillRandom(src, c.family, c.kind, key);
        const bool smallGraph = c.graph && Random(8) == 0;
        TestImage graph(smallGraph ? std::max(sw - 1, 0) : sw + static_cast<int>(Random(3)),
                        sh + static_cast<int>(Random(2)), vorna::MEMIMG_CHANNEL8, false, false, false);
        FillRandomBytes(graph);
        RandomizeRamp();

        // Half the cases use the whole image as the clip, and RandomClip gives the whole image a
        // third of the time, so two thirds of triangles are unclipped.
        const INTRECT clip = Random(2) == 0 ? INTRECT{0, 0, dw, dh} : RandomClip(dw, dh);
        const softref::State st =
            ApplyState(c.mode, c.param, c.bright ? RandomBright() : 0xFFFFFF, clip, c.mmx);
        vorna::SOFTVERTEX corners[3];
        // Every corner is drawn at random first. Shapes 5 to 7 keep these corners, and the other
        // shapes overwrite only some of them.
        for (vorna::SOFTVERTEX& v : corners) {
            v = vorna::SOFTVERTEX{RandomCoordinate(dw), RandomCoordinate(dh), RandomCoordinate(sw),
                                  RandomCoordinate(sh)};
        }
        // Often half of an upright quad at the source's size, sometimes two corners on one row or column,
        // or all three on a line.
        const int shape = static_cast<int>(Random(8));
        const int x0 = RandomIn(-2, dw - 1);
        const int y0 = RandomIn(-2, dh - 1);
        // Shape 0 gives the upper-left half of an upright sw x sh quad, with u and v at the
        // matching source corners. Shape 1 moves corner 0 to the bottom right, which gives the
        // lower-right half.
        if (shape < 2) {
            corners[0] = {x0, y0, 0, 0};
            corners[1] = {x0 + sw, y0, sw, 0};
            corners[2] = {x0, y0 + sh, 0, sh};
            if (shape == 1) corners[0] = {x0 + sw, y0 + sh, sw, sh};
        }
        // Shape 2 puts corners 0 and 1 on one row, and shape 3 puts corners 1 and 2 in one column.
        if (shape == 2) corners[1].y = corners[0].y;
        if (shape == 3) corners[2].x = corners[1].x;
        if (shape == 4) {
            // Corner 2 becomes corner 0 mirrored through corner 1, so all three lie on one line;
            // for example (0,0) and (3,1) give (6,2). Corner 2 keeps its own u and v.
            corners[2] = vorna::SOFTVERTEX{2 * corners[1].x - corners[0].x, 2 * corners[1].y - corners[0].y,
                                           corners[2].u, corners[2].v};
        }
        // The reference takes its own corner type, filled field by field with the same x, y, u and
        // v.
        softref::Corner refCorners[3];
        for (int i = 0; i < 3; ++i) refCorners[i] = {corners[i].x, corners[i].y, corners[i].u, corners[i].v};
        // Every bit of the colour is random, and the same value goes to both draws.
        const std::uint32_t color = static_cast<std::uint32_t>(rng_());
        const vorna::MEMIMG* graphView = c.graph ? graph.view() : nullptr;
        // A flat triangle passes nullptr as its source to both the engine and the reference.
        vorna::RasterizeTriangleMemImg(dest.view(), flat ? nullptr : src.view(), corners, c.trans, graphView,
                                       color);
        softref::Triangle(st, *expected.view(), flat ? nullptr : &*src, refCorners, c.trans, graphView,
                          color);
        if (dest.SameBytes(expected)) return true;
        std::ostringstream out;
        for (const vorna::SOFTVERTEX& v : corners)
            out << "(" << v.x << "," << v.y << "," << v.u << "," << v.v << ") ";
        ADD_FAILURE() << (flat ? "flat " : "textured ") << out.str() << Describe(c, 0, 0, sw, sh, clip);
        return false;
    }

    // The same call drawn by two routes onto copies of one random destination, with a source that has a
    // run table and lies wholly inside the clip; false when the destinations differ.
    template <class DrawA, class DrawB>
    bool SameByBothRoutes(const BlitCase& c, DrawA drawA, DrawB drawB) {
        // The source is never larger than the destination, sw ≤ dw and sh ≤ dh, so it always fits
        // inside the whole-image clip used below.
        const int dw = RandomIn(1, 14);
        const int dh = RandomIn(1, 10);
        TestImage a(dw, dh, c.family, false, false, true);
        FillRandom(a, c.family, SourceKind::Direct, 0);
        TestImage b(dw, dh, c.family, false, false, true);
        b.CopyBytesFrom(a);
        const bool palette = c.kind == SourceKind::Palette;
        // Unlike RandomTransparentKey, this key never has bits above the pixel.
        const std::uint32_t key = palette ? Random(256) : RandomColor(c.family);
        const int sw = RandomIn(1, dw);
        const int sh = RandomIn(1, dh);
        TestImage src(sw, sh, c.family, palette, c.kind == SourceKind::Alpha, false, key, true);
        FillRandom(src, c.family, c.kind, key);
        src.BuildRuns();
        // The graph has exactly the source's size, so neither route can refuse it for being small.
        TestImage graph(sw, sh, vorna::MEMIMG_CHANNEL8, false, false, false);
        FillRandomBytes(graph);
        RandomizeRamp();
        // The returned reference state is discarded, since here the engine is compared only with
        // itself.
        ApplyState(c.mode, c.param, c.bright ? RandomBright() : 0xFFFFFF, INTRECT{0, 0, dw, dh}, c.mmx);
        const int x = RandomIn(0, dw - sw);
        const int y = RandomIn(0, dh - sh);
        const vorna::MEMIMG* graphView = c.graph ? graph.view() : nullptr;
        // Both routes get the same source, position and graph, so any difference lies in the
        // routes themselves.
        drawA(a.view(), src.view(), x, y, graphView);
        drawB(b.view(), src.view(), x, y, graphView);
        if (a.SameBytes(b)) return true;
        ADD_FAILURE() << Describe(c, x, y, sw, sh, INTRECT{0, 0, dw, dh});
        return false;
    }

    // A fixed seed makes every run draw the same cases in the same order.
    std::mt19937 rng_{20240611};

  protected:
    // Visits family x source kind x mode x parameter x blend graph x draw-bright x each transparency x MMX;
    // the visit returns false for a failing case, and the walk ends after kMaxFailures of them.
    template <typename Visit>
    void ForEachBlitCase(std::span<const int> modes, std::span<const int> params,
                         std::span<const int> transparencies, MmxChoice mmxChoice, Visit visit) {
        // Only visits that fail count towards the limit. When the limit is reached the whole walk
        // returns.
        int failures = 0;
        for (const int family : {MEMIMG_RGB565, MEMIMG_XRGB8888}) {
            for (const SourceKind kind : {SourceKind::Direct, SourceKind::Alpha, SourceKind::Palette}) {
                for (const int mode : modes) {
                    for (const int param : params) {
                        // The four values of bits cover every on/off pair of graph (bit 0) and
                        // bright (bit 1).
                        for (const int bits : {0, 1, 2, 3}) {
                            for (const int trans : transparencies) {
                                for (const bool mmx : {false, true}) {
                                    // With Random, the MMX loop's own value is ignored: each case
                                    // gets a random flag and the break below ends that loop after
                                    // one pass. With Both, every case runs with each flag, for
                                    // example 2 × 3 × 13 × 11 × 4 × 3 × 2 = 20592 cases in
                                    // BlitsMatchTheReference.
                                    const bool chosen = mmxChoice == MmxChoice::Both ? mmx : Random(2) == 0;
                                    const BlitCase c{family,          kind,  mode,  param, (bits & 1) != 0,
                                                     (bits & 2) != 0, trans, chosen};
                                    if (!visit(c) && ++failures >= kMaxFailures) return;
                                    if (mmxChoice == MmxChoice::Random) break;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
};

// The leaves whose run form differs from the plain counterpart: 50 % by weight instead of halves, the
// full-strength add and (with the MMX flag) subtract of the scaled source, and the 16-bit alpha by the
// delta table and single-pixel add and subtract.
bool IsRunTableDeviation(const BlitCase& c) {
    // A case with a blend graph, a draw-bright colour or an alpha source never counts as a
    // deviation, so it is always compared.
    if (c.graph || c.bright || c.kind == SourceKind::Alpha) return false;
    // For 32-bit pixels only three single points deviate, and subtract at 255 deviates only with
    // the MMX flag. For 16-bit pixels, mode 1 deviates at every parameter from 1 to 254, and modes
    // 2 and 3 deviate at 255 whatever the flag is.
    if (c.family == MEMIMG_XRGB8888) {
        return (c.mode == 1 && c.param == 128) || (c.mode == 2 && c.param == 255) ||
               (c.mode == 3 && c.param == 255 && c.mmx);
    }
    return (c.mode == 1 && c.param >= 1 && c.param <= 254) ||
           ((c.mode == 2 || c.mode == 3) && c.param == 255);
}

// 0 turns transparency off, and 1 and 2 both turn it on; only 1 can choose the run-table path.
constexpr int kAnyTransparency[] = {0, 1, 2};

TEST_F(SoftDifferentialTest, BlitsMatchTheReference) {
    ForEachBlitCase(kModes, kParams, kAnyTransparency, MmxChoice::Both, [this](const BlitCase& c) {
        bool same = true;
        // Both rounds always run, because RunBlit is called before the && is evaluated.
        for (int round = 0; round < kBlitRounds; ++round) same = RunBlit(c) && same;
        return same;
    });
}

// Transparency 1 takes the run-table path for an unclipped whole image, 2 never does but acts as
// transparency on: outside the deviations both give the same bytes.
TEST_F(SoftDifferentialTest, RunTablePathEqualsThePlainPathOutsideItsDeviations) {
    // Each draw picks 1 and 2 for itself, so this one-entry list only makes each case visit once,
    // with trans shown as 1 in failure messages.
    constexpr int kRunTableTransparency[] = {1};
    const auto blit = [](int trans) {
        return [trans](vorna::MEMIMG* d, const vorna::MEMIMG* s, int x, int y, const vorna::MEMIMG* g) {
            vorna::BlendBlitMemImg(d, s, x, y, trans, g);
        };
    };
    ForEachBlitCase(kModes, kParams, kRunTableTransparency, MmxChoice::Both, [&](const BlitCase& c) {
        // Deviations count as passing without being drawn. Every other case must give the same
        // bytes by both routes.
        return IsRunTableDeviation(c) || SameByBothRoutes(c, blit(1), blit(2));
    });
}

TEST_F(SoftDifferentialTest, OneToOneStretchEqualsTheBlit) {
    ForEachBlitCase(kGeometryModes, kGeometryParams, kAnyTransparency, MmxChoice::Random,
                    [this](const BlitCase& c) {
                        const auto stretch = [&c](vorna::MEMIMG* d, const vorna::MEMIMG* s, int x, int y,
                                                  const vorna::MEMIMG* g) {
                            // The rect spans exactly the source's width and height at (x, y), so
                            // the stretch is one-to-one and must match the blit byte for byte.
                            const INTRECT rect{x, y, x + s->width, y + s->height};
                            vorna::StretchBlendBlitMemImg(d, s, &rect, c.trans, g);
                        };
                        const auto blit = [&c](vorna::MEMIMG* d, const vorna::MEMIMG* s, int x, int y,
                                               const vorna::MEMIMG* g) {
                            vorna::BlendBlitMemImg(d, s, x, y, c.trans, g);
                        };
                        return SameByBothRoutes(c, stretch, blit);
                    });
}

TEST_F(SoftDifferentialTest, StretchedBlitsMatchTheReference) {
    // The stretch walk tries both MMX flags, whereas the one-to-one comparison above picks one at
    // random per case.
    ForEachBlitCase(kGeometryModes, kGeometryParams, kAnyTransparency, MmxChoice::Both,
                    [this](const BlitCase& c) { return RunStretch(c); });
}

TEST_F(SoftDifferentialTest, TrianglesMatchTheReference) {
    // Triangles are tried only with transparency off and on, with the value 1.
    constexpr int kTriangleTransparency[] = {0, 1};
    ForEachBlitCase(kGeometryModes, kGeometryParams, kTriangleTransparency, MmxChoice::Random,
                    [this](const BlitCase& c) {
                        bool same = true;
                        // Every round runs even after a failure, so each case draws three textured
                        // triangles.
                        for (int round = 0; round < 3; ++round) same = RunTriangle(c, false) && same;
                        // The flat triangle passes no source, so it is drawn only once per case,
                        // under the Direct kind.
                        if (c.kind == SourceKind::Direct) same = RunTriangle(c, true) && same;
                        return same;
                    });
}

// Rows long enough for the vector kernels of the plain leaves, at every parameter.
TEST_F(SoftDifferentialTest, WideRowsMatchTheReference) {
    int failures = 0;
    for (const int family : {MEMIMG_RGB565, MEMIMG_XRGB8888}) {
        for (const SourceKind kind : {SourceKind::Direct, SourceKind::Alpha}) {
            // Every parameter from 0 to 255 is tried for these three modes, not just the kParams
            // values.
            for (const int mode : {0, 1, 10}) {
                for (int param = 0; param < 256; ++param) {
                    for (const int trans : {0, 1}) {
                        const bool bright = Random(4) == 0;
                        // The rows are 1 to 40 pixels wide and 2 rows tall. The source covers the
                        // destination exactly at (0, 0), with a whole-image clip, no graph, no run
                        // table and MMX off.
                        const int width = RandomIn(1, 40);
                        TestImage dest(width, 2, family, false, false, true);
                        FillRandom(dest, family, SourceKind::Direct, 0);
                        TestImage expected(width, 2, family, false, false, true);
                        expected.CopyBytesFrom(dest);
                        const std::uint32_t key = RandomColor(family);
                        TestImage src(width, 2, family, false, kind == SourceKind::Alpha, false, key);
                        FillRandom(src, family, kind, key);
                        const softref::State st = ApplyState(mode, param, bright ? RandomBright() : 0xFFFFFF,
                                                             INTRECT{0, 0, width, 2}, false);
                        // Both draws get the same full-cover placement, so only the pixel
                        // arithmetic is being compared.
                        vorna::BlendBlitMemImg(dest.view(), src.view(), 0, 0, trans, nullptr);
                        softref::Blit(st, *expected.view(), *src, 0, 0, trans, nullptr);
                        if (!dest.SameBytes(expected)) {
                            ADD_FAILURE() << "wide family " << family << " kind " << static_cast<int>(kind)
                                          << " mode " << mode << " p " << param << " trans " << trans
                                          << " bright " << st.bright << " width " << width;
                            if (++failures >= kMaxFailures) return;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SoftDifferentialTest, FillsMatchTheReference) {
    int failures = 0;
    for (const int family : {MEMIMG_RGB565, MEMIMG_XRGB8888}) {
        // This gives 2 × 13 × 11 × 2 × 4 = 2288 fills.
        for (const int mode : kModes) {
            for (const int param : kParams) {
                for (const bool bright : {false, true}) {
                    for (int round = 0; round < 4; ++round) {
                        const int w = RandomIn(1, 13);
                        const int h = RandomIn(1, 9);
                        TestImage dest(w, h, family, false, false, true);
                        FillRandom(dest, family, SourceKind::Direct, 0);
                        TestImage expected(w, h, family, false, false, true);
                        expected.CopyBytesFrom(dest);
                        const INTRECT clip = RandomClip(w, h);
                        const softref::State st =
                            ApplyState(mode, param, bright ? RandomBright() : 0xFFFFFF, clip, false);
                        // Corners in either order, partly outside, or the whole image; colours with bits
                        // above the pixel.
                        const INTRECT rect{RandomIn(-3, w + 3), RandomIn(-3, h + 3), RandomIn(-3, w + 3),
                                           RandomIn(-3, h + 3)};
                        // One fill in five passes nullptr instead of a rect.
                        const INTRECT* r = Random(5) == 0 ? nullptr : &rect;
                        const std::uint32_t color = static_cast<std::uint32_t>(rng_());
                        vorna::FillRectMemImg(dest.view(), r, color);
                        // The reference receives the same rect pointer, or nullptr, and the same
                        // colour with all 32 bits.
                        softref::Fill(st, *expected.view(), r, color);
                        if (!dest.SameBytes(expected)) {
                            ADD_FAILURE() << "fill family " << family << " mode " << mode << " p " << param
                                          << " bright " << st.bright << " colour " << color;
                            if (++failures >= kMaxFailures) return;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SoftDifferentialTest, LinesMatchTheReference) {
    int failures = 0;
    for (const int family : {MEMIMG_RGB565, MEMIMG_XRGB8888}) {
        for (const int mode : kModes) {
            for (const int param : kParams) {
                for (const bool bright : {false, true}) {
                    // One case per family, mode, parameter and bright setting: 572 in all, each
                    // with six lines.
                    const int w = RandomIn(1, 16);
                    const int h = RandomIn(1, 12);
                    TestImage dest(w, h, family, false, false, true);
                    FillRandom(dest, family, SourceKind::Direct, 0);
                    TestImage expected(w, h, family, false, false, true);
                    expected.CopyBytesFrom(dest);
                    const INTRECT clip = RandomClip(w, h);
                    const softref::State st =
                        ApplyState(mode, param, bright ? RandomBright() : 0xFFFFFF, clip, false);
                    vorna::SOFTLINE lines[6];
                    for (vorna::SOFTLINE& l : lines) {
                        // Each end point may lie up to 8 pixels outside the image on any side, and
                        // each line's colour uses all 32 bits.
                        l = vorna::SOFTLINE{RandomIn(-8, w + 8),
                                            RandomIn(-8, h + 8),
                                            RandomIn(-8, w + 8),
                                            RandomIn(-8, h + 8),
                                            static_cast<std::uint32_t>(rng_()),
                                            param};
                        // The reference draws the lines one at a time, in order, while the engine
                        // gets all six in one PlotLinesMemImg call. The batch must therefore give
                        // what the six single draws in order give.
                        softref::Line(st, *expected.view(), l.x1, l.y1, l.x2, l.y2, l.color);
                    }
                    vorna::PlotLinesMemImg(dest.view(), lines, 6);
                    if (!dest.SameBytes(expected)) {
                        ADD_FAILURE() << "lines family " << family << " mode " << mode << " p " << param;
                        if (++failures >= kMaxFailures) return;
                    }
                }
            }
        }
    }
}

}  // namespace
