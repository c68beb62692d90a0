/*
 * Tests for AVX2 once and caches the answer in a function-local static.
 */
#include "softrender/row_kernel_level.h"

namespace vorna {

bool WideRowKernels() {
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    return wide;
}

}  // namespace vorna
