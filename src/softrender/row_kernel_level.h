// Which row kernels this processor runs: SSE2 always, the AVX2 forms when the processor has AVX2.
// Checked once; both give the same bytes.
#pragma once

namespace vorna {

bool WideRowKernels();

}  // namespace vorna
