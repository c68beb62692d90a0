/*
 * Hands out shader serials from a process-wide atomic counter, starting at 1.
 */
#include "platform/d3d/shader_objects.h"

#include <atomic>

namespace plat {

std::uint32_t NextShaderSerial() {
    static std::atomic<std::uint32_t> serial{0};
    return ++serial;
}

}  // namespace plat
