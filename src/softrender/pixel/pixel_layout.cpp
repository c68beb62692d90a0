// Sizes of mip chains.
#include "softrender/pixel/pixel_layout.h"

#include <algorithm>

namespace vorna {

// The side is at least 1, so zero or negative sizes give a one-level chain. Example: 5 x 3 halves
// 5 to 2 to 1, giving 3 levels.
int FullMipChainLength(std::int64_t width, std::int64_t height) {
    std::int64_t side = std::max<std::int64_t>({width, height, 1});
    int levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

std::int64_t ComputeMipChainSize(int kind, std::int64_t width, std::int64_t height, std::int64_t pitch,
                                 int levels) {
    // A count below 1 becomes one level, and a count above the full chain is cut to it.
    const int count = std::clamp(levels, 1, FullMipChainLength(width, height));
    if (kind == PIXELKIND_PLAIN) {
        std::int64_t level = pitch * height;
        std::int64_t total = 0;
        // Each plain level is a quarter of the previous one, floored: a 100-byte first level gives
        // 100 + 25 + 6 for three levels.
        for (int i = 0; i < count; ++i, level /= 4) total += level;
        return total;
    }
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        total +=
            DxtLevelSize(kind, std::max<std::int64_t>(width >> i, 1), std::max<std::int64_t>(height >> i, 1));
    }
    return total;
}

}  // namespace vorna
