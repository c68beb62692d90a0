// What one destination RGB565 pixel becomes in each blend case, for every combination of the leaf
// features; the 16-bit counterpart of xrgb_blend.h.
#pragma once

#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/pixel_params.h"
#include "softrender/rgb565_pixel_ops.h"
#include "softrender/weighted_product.h"

namespace vorna::rgb565 {

// Draw-bright on 5- and 6-bit channel values.
inline std::uint32_t Brighten565(const PIXELPARAMS& pp, std::uint32_t c) {
    return Pack(static_cast<std::uint32_t>(pp.bright[kChannelRed][Red(c)]),
                static_cast<std::uint32_t>(pp.bright[kChannelGreen][Green(c)]),
                static_cast<std::uint32_t>(pp.bright[kChannelBlue][Blue(c)]));
}

// The source colour a case blends with: inverted for the inverted-source case, then brightened.
template <int Case, bool Bright>
inline std::uint32_t SourceColor(const PIXELPARAMS& pp, std::uint32_t s) {
    if constexpr (Case == CASE_INVERT) s ^= kWhite;
    if constexpr (Bright) s = Brighten565(pp, s);
    return s;
}

// The multiply-fade blend without graph, with alpha and without bright keeps five more fraction bits of
// green: floor((d * 2^21 + (floor(s * d / 2) - 32 * d) * w) / 2^21).
inline std::uint32_t FadeGreenFine(std::uint32_t d, std::uint32_t s, std::uint32_t w) {
    const std::int64_t dg = Green(d);
    const std::int64_t product = static_cast<std::int64_t>(Green(s)) * dg / 2;
    const std::int64_t g = ((dg << 21) + (product - 32 * dg) * w) >> 21;
    return static_cast<std::uint32_t>(g) << kGreenShift;
}

// The new destination colour for source colour s, with the blend-graph weight w when BlendGraph and the
// alpha a when UseAlpha.
template <int Case, bool BlendGraph, bool Bright, bool UseAlpha>
inline std::uint32_t Blend(const PIXELPARAMS& pp, std::uint32_t d, std::uint32_t s, std::uint32_t a,
                           std::uint32_t w) {
    constexpr int kFactors = int{BlendGraph} + int{UseAlpha};
    std::uint32_t weight = 1;
    if constexpr (BlendGraph) weight *= w;
    if constexpr (UseAlpha) weight *= a;
    const std::uint32_t x = SourceColor<Case, Bright>(pp, s);
    if constexpr (Case == CASE_OPAQUE) {
        if constexpr (kFactors == 0) return x;
        return BlendByShift565<8 * kFactors>(d, x, weight);
    } else if constexpr (Case == CASE_ALPHA || Case == CASE_INVERT) {
        if constexpr (BlendGraph || UseAlpha)
            return BlendByShift565<8 * (kFactors + 1)>(d, x, weight * pp.param);
        return BlendByDelta565(d, x, pp.diffRow);
    } else if constexpr (Case == CASE_MULTIPLY_FADE) {
        const std::uint32_t target = MultiplyFadeTarget565(d, x);
        if constexpr (BlendGraph) return BlendByShift565<8 * (kFactors + 1)>(d, target, weight * pp.param);
        if constexpr (UseAlpha) {
            const std::uint32_t blended = BlendByShift565<16>(d, target, weight * pp.param);
            if constexpr (Bright) return blended;
            return (blended & ~kGreenMask) | FadeGreenFine(d, s, weight * pp.param);
        }
        return BlendByDelta565(d, target, pp.diffRow);
    } else if constexpr (Case == CASE_ADD || Case == CASE_SUBTRACT) {
        std::uint32_t scaled;
        if constexpr (BlendGraph) {
            scaled = ScaleForAdd565<8 * kFactors>(x, weight, pp.scaleRow);
        } else if constexpr (UseAlpha) {
            // Without a graph the alpha scales the stored colour before draw-bright.
            const std::uint32_t weighed = MapChannels(s, [&](std::uint32_t c, int) { return c * a >> 8; });
            scaled = ScaleForAdd565<0>(SourceColor<Case, Bright>(pp, weighed), 1, pp.scaleRow);
        } else {
            scaled = ScaleForAdd565<0>(x, 1, pp.scaleRow);
        }
        if constexpr (Case == CASE_ADD) return AddPacked565(d, scaled);
        return SubtractPacked565(d, scaled);
    } else {
        static_assert(Case == CASE_MULTIPLY);
        // The graph weighs the product; the alpha decides how much of the product replaces the pixel.
        const std::uint32_t product = Multiply565<8 * int{BlendGraph}>(d, x, BlendGraph ? w : 1);
        if constexpr (!UseAlpha) return product;
        const std::uint32_t share = ProductShare(a);
        return Pack(TowardProduct(Red(d), Red(product), share),
                    TowardProduct(Green(d), Green(product), share),
                    TowardProduct(Blue(d), Blue(product), share));
    }
}

// Draws source colour s with alpha a over *d with the leaf's features, treating alpha as the loop
// family's Rules say. Transparency without source alpha has been tested by the caller.
template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency,
          LOOPRULES Rules = kBlitRules>
inline void DrawPixel(const PIXELPARAMS& pp, std::uint16_t* d, std::uint32_t s, std::uint32_t a,
                      std::uint32_t w) {
    // The opaque copy without graph or bright copies colours and never reads alpha unless the
    // transparency test asks for it.
    constexpr bool kAlpha = SourceAlpha && !(Rules.opaqueCopyIgnoresAlpha && Case == CASE_OPAQUE &&
                                             !BlendGraph && !Bright && !Transparency);
    std::uint32_t result;
    if constexpr (kAlpha && Transparency) {
        if (a == 0 && SkipsZeroAlpha(Case, Rules)) return;
        result = a == 255 ? Blend<Case, BlendGraph, Bright, false>(pp, *d, s, a, w)
                          : Blend<Case, BlendGraph, Bright, true>(pp, *d, s, a, w);
    } else {
        result = Blend<Case, BlendGraph, Bright, kAlpha>(pp, *d, s, a, w);
    }
    *d = static_cast<std::uint16_t>(result);
}

}  // namespace vorna::rgb565
