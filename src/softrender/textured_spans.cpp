// The texels of a span are gathered with their blend-graph weights into a row of their own (a texel
// outside the source, or the key, weighs 0 and so keeps its destination pixel), and the gathered row is
// blended as the stretched blits blend theirs: a wide kernel where it runs, the SSE2 kernel after it, the
// word blend for the last pixels. The texture position steps as in the per-pixel leaves, so every pixel
// shows the same texel.
#include "softrender/textured_spans.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "softrender/avx2_rows.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/pixel_access.h"
#include "softrender/row_kernel_level.h"
#include "softrender/sse2_rows.h"
#include "softrender/xrgb_pixel_ops.h"

namespace vorna {

namespace {

// Pixels gathered at a time: long spans are drawn in pieces, so the gathered rows stay in the first-level
// cache.
constexpr int kSpanPiece = 256;

template <bool Transparency>
void GatherGraphTexels(const GRAPHSPAN& span, std::uint32_t u, std::uint32_t v, int from, int count,
                       std::uint32_t* words, std::uint32_t* weights) {
    // Locals, not the span's fields: the stores into the gathered rows may alias them.
    const std::uint8_t* const src = span.src;
    const std::ptrdiff_t srcPitch = span.srcPitch;
    const std::uint8_t* const graph = span.graph;
    const std::ptrdiff_t graphPitch = span.graphPitch;
    const std::uint32_t uLimit = span.uLimit;
    const std::uint32_t vLimit = span.vLimit;
    const std::uint32_t dUdx = span.dUdx;
    const std::uint32_t dVdx = span.dVdx;
    const std::uint32_t* const weightOf = span.weights;
    const std::uint32_t key = span.key;
    const std::uint32_t flip = span.flip;
    for (int x = from; x < count; ++x, u += dUdx, v += dVdx) {
        std::uint32_t word = 0;
        std::uint32_t weight = 0;
        if (u < uLimit && v < vLimit) {
            const std::ptrdiff_t tx = u >> kSubPixelShift;
            const std::ptrdiff_t ty = v >> kSubPixelShift;
            word = Load32(src + srcPitch * ty + 4 * tx);
            if (!Transparency || word != key) weight = weightOf[graph[graphPitch * ty + tx]];
        }
        words[x] = word ^ flip;
        weights[x] = weight;
    }
}

void BlendGathered(std::uint8_t* d, const std::uint32_t* words, const std::uint32_t* weights, int count,
                   bool wide) {
    const auto* gathered = reinterpret_cast<const std::uint8_t*>(words);
    int x = wide ? avx2::WeightedBlendRowXrgb(d, gathered, weights, count) : 0;
    x += sse2::WeightedBlendRowXrgb(d + 4 * x, gathered + 4 * x, weights + x, count - x);
    for (; x < count; ++x)
        Store32(d + 4 * x, xrgb::BlendWordByShift<16>(Load32(d + 4 * x), words[x], weights[x]));
}

template <bool Transparency>
void RunGraphSpans(const TRIANGLEFRAME& f, const GRAPHSPAN& span) {
    ScanTextureSpans<4>(f, [&span](std::uint8_t* d, std::uint32_t u, std::uint32_t v, int count) {
        DrawGraphSpanXrgb<Transparency>(span, d, u, v, count);
    });
}

}  // namespace

void FillGraphWeights(BlendCase blendCase, const PIXELPARAMS& pp, std::uint32_t* weights) {
    // The opaque case blends by the ramp byte alone, shifting by 8: the same bytes as a 16-bit shift by
    // 256 times the byte.
    const std::uint32_t factor = blendCase == CASE_OPAQUE ? 256 : pp.param;
    for (int g = 0; g < kBlendGraphRampSize; ++g) weights[g] = pp.ramp[g] * factor;
}

template <bool Transparency>
void DrawGraphSpanXrgb(const GRAPHSPAN& span, std::uint8_t* d, std::uint32_t u, std::uint32_t v, int count) {
    alignas(32) std::array<std::uint32_t, kSpanPiece> words;
    alignas(32) std::array<std::uint32_t, kSpanPiece> weights;
    while (count > 0) {
        const int n = std::min(count, kSpanPiece);
        const int wideDone =
            span.wide ? avx2::GatherGraphSpanXrgb<Transparency>(span, u, v, n, words.data(), weights.data())
                      : 0;
        const auto done = static_cast<std::uint32_t>(wideDone);
        GatherGraphTexels<Transparency>(span, u + span.dUdx * done, v + span.dVdx * done, wideDone, n,
                                        words.data(), weights.data());
        BlendGathered(d, words.data(), weights.data(), n, span.wide);
        const auto drawn = static_cast<std::uint32_t>(n);
        d += std::ptrdiff_t{4} * n;
        u += span.dUdx * drawn;
        v += span.dVdx * drawn;
        count -= n;
    }
}

template void DrawGraphSpanXrgb<false>(const GRAPHSPAN&, std::uint8_t*, std::uint32_t, std::uint32_t, int);
template void DrawGraphSpanXrgb<true>(const GRAPHSPAN&, std::uint8_t*, std::uint32_t, std::uint32_t, int);

bool RunTexturedSpans(const TRIANGLEFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                      const LEAFFEATURES& features) {
    if (src.format != MEMIMG_XRGB8888 || src.hasPalette || !features.blendGraph || features.bright ||
        features.sourceAlpha) {
        return false;
    }
    if (blendCase != CASE_OPAQUE && blendCase != CASE_ALPHA && blendCase != CASE_INVERT) return false;
    std::array<std::uint32_t, kBlendGraphRampSize> weights;
    FillGraphWeights(blendCase, f.pixel, weights.data());
    const std::ptrdiff_t width = f.uLimit >> kSubPixelShift;
    const std::ptrdiff_t height = f.vLimit >> kSubPixelShift;
    const std::ptrdiff_t graphLast = f.graphPitch * (height - 1) + width - 1;
    const GRAPHSPAN span{f.src,
                         f.srcPitch,
                         f.graph,
                         f.graphPitch,
                         graphLast,
                         f.uLimit,
                         f.vLimit,
                         f.shape.map.dUdx,
                         f.shape.map.dVdx,
                         weights.data(),
                         f.key,
                         blendCase == CASE_INVERT ? xrgb::kColorMask : 0,
                         WideRowKernels() && graphLast >= kGraphWordReach};
    features.transparency ? RunGraphSpans<true>(f, span) : RunGraphSpans<false>(f, span);
    return true;
}

}  // namespace vorna
