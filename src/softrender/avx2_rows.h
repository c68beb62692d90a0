// Wider forms of the row kernels that pay for the width: 16 RGB565 pixels per step where the SSE2 form
// takes 8. Each lane runs the same operations as its SSE2 twin, so the bytes are identical; a kernel is
// used only when the processor reports AVX2 (RowKernelLevel).
#pragma once

#include <cstdint>

namespace vorna::avx2 {

// As sse2::DeltaRow565.
template <bool Transparency>
int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t flip,
                std::uint32_t key);

}  // namespace vorna::avx2
