// The converting pixel copy: option resolution, every row-copy path, the fixed formulas of the common
// format pairs at their extremes, the general channel path and both dithers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {
namespace {

PIXELFORMAT Masks(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    PIXELFORMAT f;
    MakeFormatFromMasks(&f, depth, r, g, b, a, 0, 0, 0);
    return f;
}
const PIXELFORMAT kR5G6B5 = Masks(16, 0xF800, 0x07E0, 0x001F, 0);
const PIXELFORMAT kX1R5G5B5 = Masks(16, 0x7C00, 0x03E0, 0x001F, 0);
const PIXELFORMAT kA1R5G5B5 = Masks(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
const PIXELFORMAT kA4R4G4B4 = Masks(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
const PIXELFORMAT kR8G8B8 = Masks(24, 0xFF0000, 0xFF00, 0xFF, 0);
const PIXELFORMAT kX8R8G8B8 = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0);
const PIXELFORMAT kA8R8G8B8 = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

PIXELFORMAT Palette(std::initializer_list<std::uint32_t> entries) {
    PIXELFORMAT f{};
    MakeFormatPalette8(&f);
    std::memset(f.palette, 0, sizeof(f.palette));
    int i = 0;
    for (std::uint32_t e : entries) {
        f.palette[i++] = PALETTEENTRY{static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e >> 8),
                                      static_cast<std::uint8_t>(e >> 16), static_cast<std::uint8_t>(e >> 24)};
    }
    return f;
}

// A row of pixels in one format, stored little-endian.
struct Row {
    PIXELFORMAT format;
    std::vector<std::uint8_t> bytes;

    Row(const PIXELFORMAT& f, std::vector<std::uint32_t> values) : format(f) {
        for (std::uint32_t v : values) {
            for (int i = 0; i < f.bytesPerPixel; ++i)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    Row(const PIXELFORMAT& f, int count, std::uint32_t fill)
        : Row(f, std::vector<std::uint32_t>(count, fill)) {}
    int Count() const { return static_cast<int>(bytes.size()) / format.bytesPerPixel; }
    std::uint32_t At(int i) const {
        std::uint32_t v = 0;
        for (int b = 0; b < format.bytesPerPixel; ++b)
            v |= std::uint32_t{bytes[i * format.bytesPerPixel + b]} << (8 * b);
        return v;
    }
};

struct Options {
    const Row* alpha = nullptr;
    int mirror = 0, keyToAlpha = 0;
    std::uint32_t key = 0;
    int dither = 0, clear = 0, alphaFromRed = 0, skipKey = 0, remap = 0;
};

int Copy(Row& dest, const Row& source, const Options& o = {}) {
    const INTRECT rect{0, 0, source.Count(), 1};
    return ConvertAndCopyPixels(dest.bytes.data(), static_cast<int>(dest.bytes.size()), &dest.format,
                                source.bytes.data(), static_cast<int>(source.bytes.size()), &source.format,
                                o.alpha ? o.alpha->bytes.data() : nullptr, 0,
                                o.alpha ? &o.alpha->format : nullptr, 0, 0, &rect, o.mirror, o.keyToAlpha,
                                o.key, o.dither, o.clear, o.alphaFromRed, o.skipKey, o.remap);
}

std::uint32_t CopyOne(const PIXELFORMAT& to, const PIXELFORMAT& from, std::uint32_t value,
                      const Options& o = {}) {
    Row source(from, {value});
    Row dest(to, 1, 0);
    Copy(dest, source, o);
    return dest.At(0);
}

TEST(PixelCopy, EmptyRectangleWritesNothing) {
    Row source(kA8R8G8B8, 2, 0x11223344);
    Row dest(kA8R8G8B8, 2, 0);
    const INTRECT empty{1, 0, 1, 1};
    EXPECT_EQ(ConvertAndCopyPixels(dest.bytes.data(), 8, &dest.format, source.bytes.data(), 8, &source.format,
                                   nullptr, 0, nullptr, 0, 0, &empty, 0, 0, 0, 0, 0, 0, 0, 0),
              -1);
    EXPECT_EQ(dest.At(0), 0u);
}

TEST(PixelCopy, PaletteCopiesReturnHighestIndexOrRemap) {
    const PIXELFORMAT pal = Palette({0x000000, 0xFF0000, 0x00FF00});
    Row zeros(pal, 4, 0);
    Row dest(pal, 4, 9);
    EXPECT_EQ(Copy(dest, zeros), 0);
    EXPECT_EQ(dest.At(0), 0u);
    Row indices(pal, {2, 0, 1, 0});
    EXPECT_EQ(Copy(dest, indices), 2);

    // Different palettes with remap: each index goes to the nearest entry of the destination palette.
    Row other(Palette({0x00FF00, 0x000000, 0xFF0000}), 4, 0);
    Options remap;
    remap.remap = 1;
    EXPECT_EQ(Copy(other, indices, remap), 0);
    EXPECT_EQ(other.At(0), 0u);
    EXPECT_EQ(other.At(1), 1u);
    EXPECT_EQ(other.At(2), 2u);

    // True colour into a palette: channel values at their source width pick the nearest entry.
    Row fromRgb(kR8G8B8, {0x00FF00, 0xFE0101});
    Row toPalette(pal, 2, 7);
    Copy(toPalette, fromRgb);
    EXPECT_EQ(toPalette.At(0), 2u);
    EXPECT_EQ(toPalette.At(1), 1u);
}

TEST(PixelCopy, SameLayoutMirrorAndSkipKey) {
    Row source(kR5G6B5, {1, 2, 0xF81F, 4});
    Row dest(kR5G6B5, 4, 0x7777);
    Options skip;
    skip.skipKey = 1;
    skip.key = 0xF81F;
    Copy(dest, source, skip);
    EXPECT_EQ(dest.At(2), 0x7777u);
    EXPECT_EQ(dest.At(3), 4u);

    // Mirror switches the key off: every pixel is written, right to left.
    Options mirrorAndSkip = skip;
    mirrorAndSkip.mirror = 1;
    Copy(dest, source, mirrorAndSkip);
    EXPECT_EQ(dest.At(0), 4u);
    EXPECT_EQ(dest.At(1), 0xF81Fu);
    EXPECT_EQ(dest.At(3), 1u);
}

TEST(PixelCopy, SkipKeyFromXrgbIntoArgb) {
    Row source(kX8R8G8B8, {0xFFFF00FF, 0x00123456});
    Row dest(kA8R8G8B8, 2, 0xAAAAAAAA);
    Options skip;
    skip.skipKey = 1;
    skip.key = 0xFF00FF;
    Copy(dest, source, skip);
    EXPECT_EQ(dest.At(0), 0xAAAAAAAAu);
    EXPECT_EQ(dest.At(1), 0xFF123456u);
}

TEST(PixelCopy, KeyToAlphaOnSharedColorLayout) {
    Options key;
    key.keyToAlpha = 1;
    key.key = 0x00FF00;
    EXPECT_EQ(CopyOne(kA8R8G8B8, kX8R8G8B8, 0x0000FF00, key), 0x0000FF00u);
    EXPECT_EQ(CopyOne(kA8R8G8B8, kX8R8G8B8, 0x0000FE00, key), 0xFF00FE00u);
    EXPECT_EQ(CopyOne(kA1R5G5B5, kX1R5G5B5, 0x83E0, key), 0x03E0u);
}

struct PairCase {
    const char* name;
    PIXELFORMAT from;
    PIXELFORMAT to;
    std::uint32_t source;
    std::uint32_t expected;
};

TEST(PixelCopy, SpecialPairsAtZeroMiddleAndMaximum) {
    const PIXELFORMAT pal = Palette({0x000000, 0x808080, 0xFFFFFF});
    const PairCase cases[] = {
        {"pal>565 0", pal, kR5G6B5, 0, 0x0000},
        {"pal>565 mid", pal, kR5G6B5, 1, 0x8410},
        {"pal>565 max", pal, kR5G6B5, 2, 0xFFFF},
        {"pal>x555 0", pal, kX1R5G5B5, 0, 0x8000},
        {"pal>x555 max", pal, kX1R5G5B5, 2, 0xFFFF},
        {"pal>xrgb mid", pal, kX8R8G8B8, 1, 0xFF808080},
        {"rgb>565 0", kR8G8B8, kR5G6B5, 0, 0},
        {"rgb>565 mid", kR8G8B8, kR5G6B5, 0x808080, 0x8410},
        {"rgb>565 max", kR8G8B8, kR5G6B5, 0xFFFFFF, 0xFFFF},
        {"rgb>x555 mid", kR8G8B8, kX1R5G5B5, 0x808080, 0xC210},
        {"rgb>argb 0", kR8G8B8, kA8R8G8B8, 0, 0xFF000000},
        {"rgb>xrgb max", kR8G8B8, kX8R8G8B8, 0xFFFFFF, 0xFFFFFFFF},
        {"xrgb>565 mid", kX8R8G8B8, kR5G6B5, 0xFF808080, 0x8410},
        {"xrgb>565 max", kX8R8G8B8, kR5G6B5, 0x00FFFFFF, 0xFFFF},
        {"565>rgb max", kR5G6B5, kR8G8B8, 0xFFFF, 0xF8FCF8},
        {"565>rgb mid", kR5G6B5, kR8G8B8, 0x8410, 0x808080},
        {"565>xrgb max", kR5G6B5, kX8R8G8B8, 0xFFFF, 0x00F8FCF8},
        {"565>xrgb 0", kR5G6B5, kX8R8G8B8, 0, 0},
        {"565>x555 max", kR5G6B5, kX1R5G5B5, 0xFFFF, 0x7FFF},
        {"565>x555 mid", kR5G6B5, kX1R5G5B5, 0x8410, 0x4210},
        {"x555>565 max", kX1R5G5B5, kR5G6B5, 0x7FFF, 0xFFFF},
        {"x555>565 mid", kX1R5G5B5, kR5G6B5, 0x4210, 0x8410},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(CopyOne(c.to, c.from, c.source), c.expected) << c.name;
    }
}

TEST(PixelCopy, SpecialPairsWithKeyToAlpha) {
    const PIXELFORMAT pal = Palette({0x000000, 0xFF00FF, 0x123456});
    Options key;
    key.keyToAlpha = 1;
    key.key = 0xFF00FF;
    const PairCase cases[] = {
        {"pal>a555 key", pal, kA1R5G5B5, 1, 0x7C1F},
        {"pal>a555 other", pal, kA1R5G5B5, 0, 0x8000},
        {"pal>argb key", pal, kA8R8G8B8, 1, 0x00FF00FF},
        {"pal>argb other", pal, kA8R8G8B8, 2, 0xFF123456},
        {"rgb>a555 key", kR8G8B8, kA1R5G5B5, 0xFF00FF, 0x7C1F},
        {"rgb>argb other", kR8G8B8, kA8R8G8B8, 0xFF00FE, 0xFFFF00FE},
        {"565>a555 key", kR5G6B5, kA1R5G5B5, 0xF81F, 0x7C1F},
        {"565>a555 other", kR5G6B5, kA1R5G5B5, 0x0000, 0x8000},
        {"565>argb key", kR5G6B5, kA8R8G8B8, 0xF81F, 0x00F800F8},
        {"565>argb other", kR5G6B5, kA8R8G8B8, 0xFFFF, 0xFFF8FCF8},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(CopyOne(c.to, c.from, c.source, key), c.expected) << c.name;
    }
}

TEST(PixelCopy, GeneralPathWidensWithLowBitFill) {
    // No special pair with alpha: R5G6B5 white becomes full white, alpha from the destination maximum.
    EXPECT_EQ(CopyOne(kA8R8G8B8, kR5G6B5, 0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(CopyOne(kA8R8G8B8, kR5G6B5, 0x0000), 0xFF000000u);
    EXPECT_EQ(CopyOne(kA8R8G8B8, kR5G6B5, 0x8410), 0xFF838183u);
    EXPECT_EQ(CopyOne(kA8R8G8B8, kX8R8G8B8, 0x00123456), 0xFF123456u);
    // Narrowing drops low bits; unused bits of the destination are set.
    EXPECT_EQ(CopyOne(kR5G6B5, kA8R8G8B8, 0x80FF8040), 0xFC08u);
    EXPECT_EQ(CopyOne(kX1R5G5B5, kA8R8G8B8, 0x00FFFFFF), 0xFFFFu);
    EXPECT_EQ(CopyOne(kA4R4G4B4, kA8R8G8B8, 0x80FF8040), 0x8F84u);
    EXPECT_EQ(CopyOne(kA8R8G8B8, kA4R4G4B4, 0x8F84), 0x88FF8844u);
    // Equal widths are not adjusted: 32 to 24 bits keeps the colour bytes.
    EXPECT_EQ(CopyOne(kR8G8B8, kX8R8G8B8, 0xFFABCDEF), 0x00ABCDEFu);
}

TEST(PixelCopy, GeneralPathAlphaSources) {
    const PIXELFORMAT grey = [] {
        PIXELFORMAT f{};
        MakeFormatGray8(&f);
        return f;
    }();
    Row alphaImage(grey, {0x40, 0xC0});
    Options withAlphaImage;
    withAlphaImage.alpha = &alphaImage;

    // Source without alpha: the alpha image's red channel is the alpha.
    Row xrgb(kX8R8G8B8, {0x00112233, 0x00445566});
    Row dest(kA8R8G8B8, 2, 0);
    Copy(dest, xrgb, withAlphaImage);
    EXPECT_EQ(dest.At(0), 0x40112233u);
    EXPECT_EQ(dest.At(1), 0xC0445566u);

    // Source with alpha: the alpha image is ignored.
    Row argb(kA8R8G8B8, {0x10112233, 0x20445566});
    Copy(dest, argb, withAlphaImage);
    EXPECT_EQ(dest.At(0), 0x10112233u);

    // Alpha image into a 4-bit alpha channel: narrowed from its red width.
    Row a4(kA4R4G4B4, 2, 0);
    Copy(a4, xrgb, withAlphaImage);
    EXPECT_EQ(a4.At(1) >> 12, 0xCu);

    // An alpha image whose red channel has no bits widens to 0 without dividing by zero.
    const PIXELFORMAT alphaOnly = Masks(16, 0, 0, 0, 0xFF00);
    Row noRed(alphaOnly, {0xFFFF, 0xFFFF});
    Options noRedImage;
    noRedImage.alpha = &noRed;
    Copy(a4, xrgb, noRedImage);
    EXPECT_EQ(a4.At(0) >> 12, 0u);

    // Clear colour with alpha from red: grey levels become colourless alpha (single-channel bodies).
    const PIXELFORMAT channel8 = [] {
        PIXELFORMAT f = Masks(8, 0xFF, 0xFF, 0xFF, 0xFF);
        f.unusedMask = 0;
        return f;
    }();
    Row greys(grey, {0, 0x80, 0xFF});
    Row levels(channel8, 3, 0x55);
    Options clearRed;
    clearRed.clear = 1;
    clearRed.alphaFromRed = 1;
    Copy(levels, greys, clearRed);
    EXPECT_EQ(levels.At(0), 0u);
    EXPECT_EQ(levels.At(1), 0x80u);
    EXPECT_EQ(levels.At(2), 0xFFu);
}

TEST(PixelCopy, GeneralPathKeyToAlphaAndSkipKey) {
    Options key;
    key.keyToAlpha = 1;
    key.key = 0xFF00FF;
    // R5G6B5 into A4R4G4B4 has no fixed formula: the key is compared as the source holds it.
    EXPECT_EQ(CopyOne(kA4R4G4B4, kR5G6B5, 0xF81F, key), 0x0F0Fu);
    EXPECT_EQ(CopyOne(kA4R4G4B4, kR5G6B5, 0xF800, key), 0xFF00u);

    // A palette source skips the entries whose colour is the key.
    const PIXELFORMAT pal = Palette({0x000000, 0xFF00FF});
    Row source(pal, {0, 1});
    Row dest(kA8R8G8B8, 2, 0x12345678);
    Options skip;
    skip.skipKey = 1;
    skip.key = 0xFF00FF;
    Copy(dest, source, skip);
    EXPECT_EQ(dest.At(0), 0xFF000000u);
    EXPECT_EQ(dest.At(1), 0x12345678u);
}

// A row of R8G8B8 pixels whose red value r narrows to 5 bits: the dropped 3 bits decide the dither.
std::vector<std::uint32_t> Reds(std::initializer_list<int> reds) {
    std::vector<std::uint32_t> values;
    for (int r : reds) values.push_back(static_cast<std::uint32_t>(r) << 16);
    return values;
}

TEST(PixelCopy, OrderedDitherRaisesByThreshold) {
    // Red narrows from 8 to 4 bits: the dropped low 4 bits are compared with the Bayer thresholds of
    // row 0, which for 4 dropped bits are 0, 8, 2, 10.
    Row source(kR8G8B8, Reds({0x0C, 0x0C, 0x0C, 0x0C}));
    Row dest(kA4R4G4B4, 4, 0);
    Options ordered;
    ordered.dither = 1;
    Copy(dest, source, ordered);
    // 0x0C keeps 0 and drops 12, above every threshold of the row.
    EXPECT_EQ((dest.At(0) >> 8) & 0xF, 1u);
    EXPECT_EQ((dest.At(1) >> 8) & 0xF, 1u);
    EXPECT_EQ((dest.At(2) >> 8) & 0xF, 1u);
    EXPECT_EQ((dest.At(3) >> 8) & 0xF, 1u);

    Row low(kR8G8B8, Reds({0x03, 0x03, 0x03, 0x03}));
    Copy(dest, low, ordered);
    // Dropped 3 against thresholds 0, 8, 2, 10: raised only where the threshold is below 3.
    EXPECT_EQ((dest.At(0) >> 8) & 0xF, 1u);
    EXPECT_EQ((dest.At(1) >> 8) & 0xF, 0u);
    EXPECT_EQ((dest.At(2) >> 8) & 0xF, 1u);
    EXPECT_EQ((dest.At(3) >> 8) & 0xF, 0u);

    // A raised channel never passes its maximum.
    Row top(kR8G8B8, Reds({0xFF}));
    Row one(kA4R4G4B4, 1, 0);
    Copy(one, top, ordered);
    EXPECT_EQ((one.At(0) >> 8) & 0xF, 0xFu);
}

TEST(PixelCopy, ErrorCarryDitherAccumulatesDroppedBits) {
    // Each pixel drops 6 of red's low 4 bits: the carry passes 15 at the third pixel (18, leaving 2) and
    // again at the sixth (20).
    Row source(kR8G8B8, Reds({0x06, 0x06, 0x06, 0x06, 0x06, 0x06}));
    Row dest(kA4R4G4B4, 6, 0);
    Options carry;
    carry.dither = 2;
    Copy(dest, source, carry);
    const std::uint32_t expected[] = {0, 0, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ((dest.At(i) >> 8) & 0xF, expected[i]) << i;
}

TEST(PixelCopy, RectangleOffsetsAndPitches) {
    // 3 x 2 source, copy its right 2 x 2 to (1, 1) of a 4 x 3 destination.
    const std::uint32_t src[6] = {1, 2, 3, 4, 5, 6};
    std::uint32_t dst[12] = {};
    const INTRECT rect{1, 0, 3, 2};
    ConvertAndCopyPixels(dst, 16, &kA8R8G8B8, src, 12, &kA8R8G8B8, nullptr, 0, nullptr, 1, 1, &rect, 0, 0, 0,
                         0, 0, 0, 0, 0);
    const std::uint32_t expected[12] = {0, 0, 0, 0, 0, 2, 3, 0, 0, 5, 6, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
}

// One buffer as both ends of a copy must come out as a copy through a temporary does: the source
// rectangle taken whole before anything is written, so a shift never smears and a mirror never mixes.
TEST(PixelCopy, ImageCopiedOntoItselfAsThroughATemporary) {
    constexpr int kWidth = 12, kHeight = 7, kPitch = 52;
    const PIXELFORMAT palette = Palette({0x000000, 0xFF0000, 0x00FF00});
    struct Case {
        const char* what;
        const PIXELFORMAT* to;
        const PIXELFORMAT* from;
        int dx, dy;
        Options options;
    };
    Options mirror;
    mirror.mirror = 1;
    Options skipKey;
    skipKey.skipKey = 1;
    skipKey.key = 0x00FF0000;
    Options clearColor;
    clearColor.clear = 1;
    Options keyToAlpha;
    keyToAlpha.keyToAlpha = 1;
    keyToAlpha.key = 0x00030303;
    const Case cases[] = {
        {"rows right", &kX8R8G8B8, &kX8R8G8B8, 3, 0, {}},
        {"rows left", &kX8R8G8B8, &kX8R8G8B8, -3, 0, {}},
        {"rows down", &kX8R8G8B8, &kX8R8G8B8, 0, 2, {}},
        {"rows up", &kX8R8G8B8, &kX8R8G8B8, 0, -2, {}},
        {"rows down and right", &kR5G6B5, &kR5G6B5, 2, 1, {}},
        {"palette indices down and right", &palette, &palette, 1, 3, {}},
        {"mirrored", &kR5G6B5, &kR5G6B5, 2, 0, mirror},
        {"skipping the key", &kX8R8G8B8, &kX8R8G8B8, 2, 1, skipKey},
        {"general path", &kA8R8G8B8, &kA8R8G8B8, 1, 1, clearColor},
        {"key to alpha", &kA8R8G8B8, &kX8R8G8B8, 3, 2, keyToAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> image(kPitch * kHeight);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 7 % 3 + i / 3);
        std::vector<std::uint8_t> expected = image;
        const std::vector<std::uint8_t> temporary = image;
        const int left = std::max(0, -c.dx), top = std::max(0, -c.dy);
        const INTRECT rect{left, top, kWidth - std::max(0, c.dx), kHeight - std::max(0, c.dy)};
        const Options& o = c.options;
        const auto copyFrom = [&](const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& dest) {
            return ConvertAndCopyPixels(dest.data(), kPitch, c.to, source.data(), kPitch, c.from, nullptr, 0,
                                        nullptr, left + c.dx, top + c.dy, &rect, o.mirror, o.keyToAlpha,
                                        o.key, o.dither, o.clear, o.alphaFromRed, o.skipKey, o.remap);
        };
        EXPECT_EQ(copyFrom(image, image), copyFrom(temporary, expected));
        EXPECT_EQ(image, expected);
    }
}

}  // namespace
}  // namespace vorna
