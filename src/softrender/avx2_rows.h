// Wider forms of the row kernels that pay for the width: 16 RGB565 or 8 XRGB8888 pixels per step where
// the SSE2 form takes 8 or 4. Each lane runs the same operations as its SSE2 twin, so the bytes are
// identical; a kernel is used only when the processor reports AVX2 (WideRowKernels).
#pragma once

#include <cstdint>

#include "softrender/graph_span.h"

// Marks a function that takes AVX2 instructions while the rest of the build stays at its own level. A
// function attribute, unlike a target pragma, is honoured by both compilers for the intrinsics; it stands
// on the declarations too, so that the instantiations of the templates carry it.
#define VORNA_AVX2 __attribute__((target("avx2")))

namespace vorna::avx2 {

// As sse2::DeltaRow565.
template <bool Transparency>
VORNA_AVX2 int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p,
                           std::uint32_t flip, std::uint32_t key);

// As sse2::MultiplyFadeRowXrgb.
template <bool Transparency>
VORNA_AVX2 int MultiplyFadeRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w,
                                   std::uint32_t key);

// As sse2::WeightedBlendRowXrgb.
VORNA_AVX2 int WeightedBlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* weights,
                                    int count);

// The words and weights of the span's first pixels, 8 at a time, as the span row gathers them: the texel's
// word ^ flip and the weight of its graph byte; a texel outside the source gives the word flip and weight 0,
// the key with Transparency weight 0. Returns how many pixels it gathered.
template <bool Transparency>
VORNA_AVX2 int GatherGraphSpanXrgb(const GRAPHSPAN& span, std::uint32_t u, std::uint32_t v, int count,
                                   std::uint32_t* words, std::uint32_t* weights);

}  // namespace vorna::avx2
