// The wide gather of the textured spans: 8 texture positions stepped at once, their texels and blend-graph
// bytes fetched by vector gathers, lanes outside the source masked off so they read nothing. Texel offsets
// stay in 32 bits, as every image plane does.
#include <immintrin.h>

#include "softrender/avx2_rows.h"
#include "softrender/triangle_frame.h"

namespace vorna::avx2 {

namespace {

constexpr int kLanes = 8;

// Lane i holds start + i * step, wrapping around as the per-pixel stepping does.
VORNA_AVX2 __m256i SteppedLanes(std::uint32_t start, std::uint32_t step) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                            _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(step))));
}

// Lanes whose unsigned value lies below limit: signed comparison with the sign bits flipped.
VORNA_AVX2 __m256i Below(__m256i value, std::uint32_t limit) {
    const __m256i signBit = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(limit ^ 0x80000000u)),
                              _mm256_xor_si256(value, signBit));
}

}  // namespace

template <bool Transparency>
VORNA_AVX2 int GatherGraphSpanXrgb(const GRAPHSPAN& span, std::uint32_t u, std::uint32_t v, int count,
                                   std::uint32_t* words, std::uint32_t* weights) {
    const auto* src = reinterpret_cast<const int*>(span.src);
    const auto* graph = reinterpret_cast<const int*>(span.graph);
    const auto* weightOf = reinterpret_cast<const int*>(span.weights);
    const __m256i srcPitch = _mm256_set1_epi32(static_cast<int>(span.srcPitch));
    const __m256i graphPitch = _mm256_set1_epi32(static_cast<int>(span.graphPitch));
    // The last graph word that ends inside the graph: a byte beyond its start is shifted down out of it.
    const __m256i lastWord = _mm256_set1_epi32(static_cast<int>(span.graphLast - kGraphWordReach));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(span.key));
    const __m256i flip = _mm256_set1_epi32(static_cast<int>(span.flip));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i uStep = _mm256_set1_epi32(static_cast<int>(span.dUdx * kLanes));
    const __m256i vStep = _mm256_set1_epi32(static_cast<int>(span.dVdx * kLanes));
    __m256i uLanes = SteppedLanes(u, span.dUdx);
    __m256i vLanes = SteppedLanes(v, span.dVdx);
    int x = 0;
    for (; x + kLanes <= count; x += kLanes) {
        const __m256i inside = _mm256_and_si256(Below(uLanes, span.uLimit), Below(vLanes, span.vLimit));
        const __m256i tx = _mm256_srli_epi32(uLanes, kSubPixelShift);
        const __m256i ty = _mm256_srli_epi32(vLanes, kSubPixelShift);
        const __m256i texel = _mm256_add_epi32(_mm256_mullo_epi32(ty, srcPitch), _mm256_slli_epi32(tx, 2));
        const __m256i word = _mm256_mask_i32gather_epi32(zero, src, texel, inside, 1);
        const __m256i graphAt = _mm256_add_epi32(_mm256_mullo_epi32(ty, graphPitch), tx);
        const __m256i graphWordAt = _mm256_min_epi32(graphAt, lastWord);
        const __m256i graphWord = _mm256_mask_i32gather_epi32(zero, graph, graphWordAt, inside, 1);
        // Bytes past the word's start, in bits.
        const __m256i byteShift = _mm256_slli_epi32(_mm256_sub_epi32(graphAt, graphWordAt), 3);
        const __m256i graphByte = _mm256_and_si256(_mm256_srlv_epi32(graphWord, byteShift), byteMask);
        __m256i drawn = inside;
        if constexpr (Transparency) drawn = _mm256_andnot_si256(_mm256_cmpeq_epi32(word, key), inside);
        const __m256i weight = _mm256_mask_i32gather_epi32(zero, weightOf, graphByte, drawn, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + x), _mm256_xor_si256(word, flip));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + x), weight);
        uLanes = _mm256_add_epi32(uLanes, uStep);
        vLanes = _mm256_add_epi32(vLanes, vStep);
    }
    return x;
}

template int GatherGraphSpanXrgb<false>(const GRAPHSPAN&, std::uint32_t, std::uint32_t, int, std::uint32_t*,
                                        std::uint32_t*);
template int GatherGraphSpanXrgb<true>(const GRAPHSPAN&, std::uint32_t, std::uint32_t, int, std::uint32_t*,
                                       std::uint32_t*);

}  // namespace vorna::avx2
