// The multiply of a source with alpha: the product of destination and source (and blend-graph weight)
// replaces each destination channel only as far as the alpha reaches, so that a fully transparent
// pixel leaves the destination as it was and a fully opaque one gives the product itself. Shared by the
// pixel operations of both colour families.
#pragma once

#include <cstdint>

namespace vorna {

// Alpha 0..255 as a share out of 256 in which 255 counts as the whole.
inline std::uint32_t ProductShare(std::uint32_t a) {
    return a + (a >> 7);
}

// Channel d moved toward its product p (never above d) by share / 256 of the way, the move rounded
// down: share 0 keeps d, share 256 gives p.
inline std::uint32_t TowardProduct(std::uint32_t d, std::uint32_t p, std::uint32_t share) {
    return d - ((d - p) * share >> 8);
}

}  // namespace vorna
