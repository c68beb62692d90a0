// Wider forms of the row kernels that pay for the width: 16 RGB565 or 8 XRGB8888 pixels per step where
// the SSE2 form takes 8 or 4. Each lane runs the same operations as its SSE2 twin, so the bytes are
// identical; a kernel is used only when the processor reports AVX2 (WideRowKernels).
#pragma once

#include <cstdint>

namespace vorna::avx2 {

// As sse2::DeltaRow565.
template <bool Transparency>
int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t flip,
                std::uint32_t key);

// As sse2::WeightedBlendRowXrgb.
int WeightedBlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* weights, int count);

}  // namespace vorna::avx2
