// The software forms of the per-pixel colour filters: monochrome, brightness clip, invert, two colours,
// gradient map and premultiplied alpha.
#include <algorithm>
#include <initializer_list>

#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

// Luma4096 gives luma in 4096ths of a level, so an offset given as a fraction of full intensity is
// scaled by 255 * 4096 and added to it directly; 1.0 becomes 1044480.
constexpr double kFixedLumaScale = 255.0 * 4096.0;
// The colour-difference parameters reach their full effect at +-510 and stop at half a unit.
constexpr double kChromaDivisor = 510.0;
constexpr double kChromaLimit = 0.5;
// This is 256 << 12. Any sum at or above it would shift to 256 or more, so the channel saturates
// at 255 instead.
constexpr int kMonoLimit = 0x100000;

// Adds a chroma offset to the fixed-point luma and drops the 12 fraction bits. For example, luma
// 500000 with offset 732180 (cr at +0.5) gives 1232180, which is past the limit, so the result is
// 255.
int MonoChannel(int luma, int offset) {
    const int value = luma + offset;
    if (value < 0) return 0;
    if (value >= kMonoLimit) return 255;
    return value >> kLumaShift;
}

void WriteColor(std::uint8_t* pixel, const FILTERCOLOR& color) {
    pixel[kBlue] = static_cast<std::uint8_t>(color.blue);
    pixel[kGreen] = static_cast<std::uint8_t>(color.green);
    pixel[kRed] = static_cast<std::uint8_t>(color.red);
    pixel[kAlpha] = static_cast<std::uint8_t>(color.alpha);
}

}  // namespace

void SoftMonochrome(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    // Cb and Cr are clamped to +-0.5 and turned into per-channel offsets with the usual
    // YCbCr-to-RGB factors, once for the whole image.
    const double cb = std::clamp(params.cb / kChromaDivisor, -kChromaLimit, kChromaLimit);
    const double cr = std::clamp(params.cr / kChromaDivisor, -kChromaLimit, kChromaLimit);
    const int red = static_cast<int>(1.402 * cr * kFixedLumaScale);
    const int green = static_cast<int>((-0.34414 * cb - 0.71414 * cr) * kFixedLumaScale);
    const int blue = static_cast<int>(1.772 * cb * kFixedLumaScale);
    ForEachPixel(source, *dest, [&](const std::uint8_t* from, std::uint8_t* to) {
        const int luma = Luma4096(from);
        to[kBlue] = static_cast<std::uint8_t>(MonoChannel(luma, blue));
        to[kGreen] = static_cast<std::uint8_t>(MonoChannel(luma, green));
        to[kRed] = static_cast<std::uint8_t>(MonoChannel(luma, red));
        to[kAlpha] = from[kAlpha];
    });
}

void SoftBrightClip(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    // The threshold is a byte level moved into luma units, so 128 becomes 524288. The comparisons
    // are strict, so a pixel exactly at the threshold is never clipped.
    const int threshold = ClampByte(params.clipThreshold) << kLumaShift;
    const bool below = params.clipComparison == BRIGHT_CLIP_LESS;
    ForEachPixel(source, *dest, [&](const std::uint8_t* from, std::uint8_t* to) {
        const int luma = Luma4096(from);
        const bool clipped = below ? luma < threshold : luma > threshold;
        if (!clipped) {
            // A clipped pixel without a fill keeps what dest already held, which is the
            // destination graph's pixel.
            CopyPixel(to, from);
        } else if (params.clipFill != 0) {
            WriteColor(to, params.clipColor);
        }
    });
}

void SoftInvert(const PIXELIMAGE& source, PIXELIMAGE* dest) {
    ForEachPixel(source, *dest, [](const std::uint8_t* from, std::uint8_t* to) {
        for (int c : {kBlue, kGreen, kRed}) to[c] = static_cast<std::uint8_t>(255 - from[c]);
        to[kAlpha] = from[kAlpha];
    });
}

void SoftTwoColors(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    const int threshold = ClampByte(params.twoColorThreshold) << kLumaShift;
    ForEachPixel(source, *dest, [&](const std::uint8_t* from, std::uint8_t* to) {
        // Luma below the threshold takes the first colour; luma equal to or above it takes the
        // second.
        WriteColor(to, Luma4096(from) < threshold ? params.twoColorFirst : params.twoColorSecond);
    });
}

void BuildGradientTable(const PIXELIMAGE& map, int reverse, GRADIENTTABLE* table) {
    for (int i = 0; i < kGradientTableSize; ++i) {
        const int entry = reverse != 0 ? kGradientTableSize - 1 - i : i;
        // Entry i samples column (i * width) >> 8 of the first row, spreading 256 entries over the
        // width; a width of 100 gives column 99 for i 255. With reverse set, the entries are
        // stored from the end.
        CopyPixel(table->entries[entry], PixelAt(map, (i * map.width) >> 8, 0));
    }
}

void SoftGradientMap(const GRADIENTTABLE& table, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    ForEachPixel(source, *dest, [&](const std::uint8_t* from, std::uint8_t* to) {
        // The luma's integer level indexes the table; white gives 1043970 >> 12, which is 254.
        CopyPixel(to, table.entries[Luma4096(from) >> kLumaShift]);
    });
}

void SoftPremultiplyAlpha(const PIXELIMAGE& source, PIXELIMAGE* dest) {
    ForEachPixel(source, *dest, [](const std::uint8_t* from, std::uint8_t* to) {
        const int alpha = from[kAlpha];
        // Each colour channel becomes channel * alpha >> 8, so 200 at alpha 255 gives 199.
        for (int c : {kBlue, kGreen, kRed}) to[c] = static_cast<std::uint8_t>(from[c] * alpha >> 8);
        to[kAlpha] = from[kAlpha];
    });
}

}  // namespace vorna
