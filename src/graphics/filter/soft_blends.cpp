// The software forms of the graph blends: the per-channel blends of types 0 and 2..13 (the layer's
// colour X moved towards by ratio x layer alpha), the three types that write alpha too, and the channel
// mix. s is the source (base) channel, b the blend graph's.
#include <algorithm>
#include <cmath>

#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

// The ratio 0..1 becomes 0..256. Ratio 1 with a full layer alpha then gives a weight of 65280,
// just under the 65536 that the shifts divide by.
constexpr float kRatioUnit = 256.0f;

int Overlay(int s, int b, bool upper) {
    // Below the switch point, x = s x b / 128, so s 64 and b 100 give 50; above it the screen-like
    // form applies. Results are capped at 255.
    const int x = upper ? (((256 - s) * b + 256 * s) * 2 >> 8) - 255 : b * s / 128;
    return std::min(x, 255);
}

int SoftLight(int s, int b) {
    const float bf = static_cast<float>(b) / 255.0f;
    // The exponent is below 1 for a light layer, which lightens s, and 2 x (1 - b) for a dark one,
    // which darkens it. b 0 gives s squared, so s 128 becomes 64.
    const float e = b >= 128 ? 0.5f / bf : (1.0f - bf) * 2.0f;
    return ClampByte(static_cast<int>(std::pow(static_cast<float>(s) / 255.0f, e) * 255.0f));
}

// The layer's colour X of the per-channel blends.
int BlendColor(int type, int s, int b) {
    switch (type) {
        case BLEND_NORMAL:
            return b;
        case BLEND_MULTIPLE:
            return b * s / 256;
        case BLEND_DIFFERENCE:
            return std::max(s - b, 0);
        case BLEND_ADD:
            return std::min(s + b, 255);
        case BLEND_SCREEN:
            return 255 - (255 - b) * (255 - s) / 256;
        case BLEND_OVERLAY:
            return Overlay(s, b, s >= 128);
        case BLEND_DODGE:
            // b 255 is handled first because 255 - b would divide by zero.
            return b == 255 ? 255 : std::min(s * 256 / (255 - b), 255);
        case BLEND_BURN: {
            // b + 1 keeps the divisor non-zero: s 128 and b 127 give t -254, and so 1.
            const int t = (s - 255) * 256 / (b + 1);
            return t < -255 ? 0 : t + 255;
        }
        case BLEND_DARKEN:
            return std::min(s, b);
        case BLEND_LIGHTEN:
            return std::max(s, b);
        case BLEND_SOFT_LIGHT:
            return SoftLight(s, b);
        case BLEND_HARD_LIGHT:
            return Overlay(s, b, b >= 128);
        case BLEND_EXCLUSION:
            return std::min(((128 - s) * b + 128 * s) * 2 >> 8, 255);
        default:
            // An unknown type returns s, which leaves the pixel unchanged.
            return s;
    }
}

void BlendColorPixel(int type, int r, const std::uint8_t* s, const std::uint8_t* b, std::uint8_t* to) {
    const int weight = r * b[kAlpha];
    for (int c : {kBlue, kGreen, kRed}) {
        // Each colour moves from s towards X by weight / 65536; alpha stays the source's.
        to[c] = static_cast<std::uint8_t>(s[c] + ((BlendColor(type, s[c], b[c]) - s[c]) * weight >> 16));
    }
    to[kAlpha] = s[kAlpha];
}

// A pixel whose combined alpha is 0 has no colour: it becomes transparent black.
void WriteTransparent(std::uint8_t* to) {
    for (int c = 0; c < kPixelBytes; ++c) to[c] = 0;
}

void NormalAlphaPixel(int r, const std::uint8_t* s, const std::uint8_t* b, std::uint8_t* to) {
    const int layer = r * b[kAlpha] >> 8;
    const int baseWeight = s[kAlpha] * (256 - layer);
    // r x layer alpha with its low byte cleared equals layer x 256, so total is the layer-weighted
    // sum of both alphas x 256. With ratio 256, layer alpha 255 and source alpha 255, layer is
    // 255, total is 65535 and the alpha is 255.
    const int total = baseWeight + (r * b[kAlpha] & ~0xFF);
    if (total == 0) return WriteTransparent(to);
    for (int c : {kBlue, kGreen, kRed}) {
        // Colours are the alpha-weighted mean of the source and the layer.
        to[c] = static_cast<std::uint8_t>((s[c] * baseWeight + layer * b[c] * 256) / total);
    }
    to[kAlpha] = static_cast<std::uint8_t>(total >> 8);
}

void AddAlphaPixel(int r, const std::uint8_t* s, const std::uint8_t* b, std::uint8_t* to) {
    const int layer = r * b[kAlpha] >> 8;
    // Uses the same combined alpha as the normal form. The colours, however, add the layer's
    // colour to the source's, each scaled by its alpha, then divide once by that alpha and cap at
    // 255.
    const int total = ((256 - layer) * s[kAlpha] + (r * b[kAlpha] & ~0xFF)) >> 8;
    if (total == 0) return WriteTransparent(to);
    for (int c : {kBlue, kGreen, kRed}) {
        to[c] = static_cast<std::uint8_t>(std::min((layer * b[c] + s[c] * s[kAlpha]) / total, 255));
    }
    to[kAlpha] = static_cast<std::uint8_t>(total);
}

void MultiplyAlphaOnlyPixel(int r, const std::uint8_t* s, const std::uint8_t* b, std::uint8_t* to) {
    for (int c : {kBlue, kGreen, kRed}) to[c] = s[c];
    const int as = s[kAlpha];
    // Alpha moves from the source's value towards layer alpha x source alpha / 256 by r x 255 /
    // 65536; colours are kept.
    to[kAlpha] = static_cast<std::uint8_t>(as + ((b[kAlpha] * as / 256 - as) * r * 255 >> 16));
}

void BlendPixel(int type, int r, const std::uint8_t* s, const std::uint8_t* b, std::uint8_t* to) {
    switch (type) {
        case BLEND_NORMAL_ALPHA_CH:
            return NormalAlphaPixel(r, s, b, to);
        case BLEND_ADD_ALPHA_CH:
            return AddAlphaPixel(r, s, b, to);
        case BLEND_MULTIPLE_A_ONLY:
            return MultiplyAlphaOnlyPixel(r, s, b, to);
        default:
            return BlendColorPixel(type, r, s, b, to);
    }
}

// The byte of a pixel that selector 0..3 (red, green, blue, alpha) names.
constexpr int kSelectedByte[4] = {kRed, kGreen, kBlue, kAlpha};
constexpr int kMixOutput[4] = {kRed, kGreen, kBlue, kAlpha};

}  // namespace

void SoftBlendByType(int type, float ratio, const PIXELIMAGE& source, const PIXELIMAGE& blend,
                     PIXELIMAGE* dest) {
    // r is truncated, so ratio 0.5 gives 128. Every image is read at the destination's x and y, so
    // the source and blend images must cover the destination's size.
    const int r = static_cast<int>(ratio * kRatioUnit);
    for (int y = 0; y < dest->height; ++y) {
        for (int x = 0; x < dest->width; ++x) {
            BlendPixel(type, r, PixelAt(source, x, y), PixelAt(blend, x, y), PixelAt(*dest, x, y));
        }
    }
}

void SoftChannelMix(const std::int32_t selectors[4], const PIXELIMAGE& source, const PIXELIMAGE& blend,
                    PIXELIMAGE* dest) {
    for (int y = 0; y < dest->height; ++y) {
        for (int x = 0; x < dest->width; ++x) {
            const std::uint8_t* images[2] = {PixelAt(source, x, y), PixelAt(blend, x, y)};
            std::uint8_t* to = PixelAt(*dest, x, y);
            for (int i = 0; i < 4; ++i) {
                const int selector = selectors[i];
                // selector / kMixBlendSelector picks the source or the blend graph and the
                // remainder picks the byte, so any output byte can come from either image.
                to[kMixOutput[i]] =
                    images[selector / kMixBlendSelector][kSelectedByte[selector % kMixBlendSelector]];
            }
        }
    }
}

}  // namespace vorna
