// The largest block the process asked the heap for since the last reset, libraries included. Only the
// sanitizer's allocator lets a test see it, so this exists in the address-sanitized builds alone.
#pragma once

#if defined(__SANITIZE_ADDRESS__)

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace vorna::test {

inline std::atomic<std::size_t> g_largestAllocation{0};

inline void ResetLargestAllocation() {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t size) {
            std::size_t largest = g_largestAllocation.load();
            while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
            }
        },
        [](const volatile void*) {});
    ASSERT_NE(installed, 0);
    g_largestAllocation = 0;
}

inline std::size_t LargestAllocation() {
    return g_largestAllocation.load();
}

}  // namespace vorna::test

#endif
