// What one destination XRGB8888 pixel becomes in each blend case, for every combination of the leaf
// features. The leaves of every 32-bit loop (blits, palette blits, fills, lines) call these with their
// features fixed at compile time, so no feature is tested per pixel.
#pragma once

#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/pixel_params.h"
#include "softrender/weighted_product.h"
#include "softrender/xrgb_pixel_ops.h"

namespace vorna::xrgb {

// The source channel a case blends with: inverted for the inverted-source case, then brightened.
template <int Case, bool Bright>
inline std::uint32_t SourceChannel(const PIXELPARAMS& pp, std::uint32_t s, int channel) {
    if constexpr (Case == CASE_INVERT) s = 255 - s;
    if constexpr (Bright) s = static_cast<std::uint32_t>(pp.bright[channel][s]);
    return s;
}

template <int Case, bool Bright>
inline std::uint32_t SourceWord(const PIXELPARAMS& pp, std::uint32_t s) {
    if constexpr (Case != CASE_INVERT && !Bright) {
        return s;
    } else {
        return PackChannels(SourceChannel<Case, Bright>(pp, Channel(s, 0), kChannelBlue),
                            SourceChannel<Case, Bright>(pp, Channel(s, 1), kChannelGreen),
                            SourceChannel<Case, Bright>(pp, Channel(s, 2), kChannelRed));
    }
}

// The new destination word for source word s, with the blend-graph weight w when BlendGraph and the
// alpha a when UseAlpha. Weighted cases shift by 8 per weight factor (parameter, graph, alpha).
template <int Case, bool BlendGraph, bool Bright, bool UseAlpha>
inline std::uint32_t Blend(const PIXELPARAMS& pp, std::uint32_t d, std::uint32_t s, std::uint32_t a,
                           std::uint32_t w) {
    constexpr int kFactors = int{BlendGraph} + int{UseAlpha};
    std::uint32_t weight = 1;
    if constexpr (BlendGraph) weight *= w;
    if constexpr (UseAlpha) weight *= a;
    if constexpr (Case == CASE_OPAQUE) {
        if constexpr (kFactors == 0) {
            if constexpr (Bright) return (d & kFourthByteMask) | SourceWord<Case, Bright>(pp, s);
            return s;
        } else {
            return BlendWordByShift<8 * kFactors>(d, SourceWord<Case, Bright>(pp, s), weight);
        }
    } else if constexpr (Case == CASE_ALPHA || Case == CASE_INVERT) {
        return BlendWordByShift<8 * (kFactors + 1)>(d, SourceWord<Case, Bright>(pp, s), weight * pp.param);
    } else if constexpr (Case == CASE_MULTIPLY_FADE) {
        const std::uint32_t x = SourceWord<Case, Bright>(pp, s);
        const std::uint32_t target =
            PackChannels(Channel(x, 0) * Channel(d, 0) >> 8, Channel(x, 1) * Channel(d, 1) >> 8,
                         Channel(x, 2) * Channel(d, 2) >> 8);
        return BlendWordByShift<8 * (kFactors + 1)>(d, target, weight * pp.param);
    } else if constexpr (Case == CASE_ADD || Case == CASE_SUBTRACT) {
        const std::uint32_t x = SourceWord<Case, Bright>(pp, s);
        const auto scale = [&](std::uint32_t c) {
            if constexpr (kFactors == 0) {
                return static_cast<std::uint32_t>(pp.scaleRow[c]);
            } else {
                return ScaleByShift<8 * (kFactors + 1)>(c, weight * pp.param);
            }
        };
        const std::uint32_t t =
            PackChannels(scale(Channel(x, 0)), scale(Channel(x, 1)), scale(Channel(x, 2)));
        if constexpr (Case == CASE_ADD) return AddPacked(d, t);
        return SubtractPacked(d, t);
    } else {
        static_assert(Case == CASE_MULTIPLY);
        // The graph weighs the product; the alpha decides how much of the product replaces the pixel.
        const std::uint32_t x = SourceWord<Case, Bright>(pp, s);
        const std::uint32_t graphWeight = BlendGraph ? w : 1;
        const auto channel = [&](int i) {
            const std::uint32_t product =
                Channel(x, i) * Channel(d, i) * graphWeight >> (8 + 8 * int{BlendGraph});
            if constexpr (UseAlpha) return TowardProduct(Channel(d, i), product, ProductShare(a));
            return product;
        };
        return (d & kFourthByteMask) | PackChannels(channel(0), channel(1), channel(2));
    }
}

// Draws source word s (its fourth byte the alpha when SourceAlpha) over *d with the leaf's features,
// treating alpha as the loop family's Rules say. Transparency without source alpha has been tested by
// the caller, which knows the source kind.
template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency,
          LOOPRULES Rules = kBlitRules>
inline void DrawPixel(const PIXELPARAMS& pp, std::uint32_t* d, std::uint32_t s, std::uint32_t w) {
    // The opaque copy without graph or bright copies words whole and never looks at alpha unless the
    // transparency test asks for it.
    constexpr bool kAlpha = SourceAlpha && !(Rules.opaqueCopyIgnoresAlpha && Case == CASE_OPAQUE &&
                                             !BlendGraph && !Bright && !Transparency);
    if constexpr (kAlpha && Transparency) {
        const std::uint32_t a = s >> 24;
        if (a == 0 && SkipsZeroAlpha(Case, Rules)) return;
        if (a == 255) {
            *d = Blend<Case, BlendGraph, Bright, false>(pp, *d, s, a, w);
            return;
        }
        *d = Blend<Case, BlendGraph, Bright, true>(pp, *d, s, a, w);
    } else {
        *d = Blend<Case, BlendGraph, Bright, kAlpha>(pp, *d, s, s >> 24, w);
    }
}

}  // namespace vorna::xrgb
