// The integer rectangle that every 2D draw path, the pixel copies and the software renderer exchange.
#pragma once

#include <cstdint>

namespace vorna {

// Right and bottom are exclusive; left == right or top == bottom is empty.
struct INTRECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

}  // namespace vorna
