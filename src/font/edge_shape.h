// The outline drawn around every glyph pixel of an edged font: for width 1 the four neighbours, for 2 to
// 4 round masks of (2e + 1) rows, beyond that the full square.
#pragma once

#include <cstdint>
#include <span>

namespace vorna {

struct EDGEOFFSET {
    std::int8_t dx;
    std::int8_t dy;
};

// The pixels an edge of this width covers around a glyph pixel, as offsets from it (the glyph pixel
// itself is in the set from width 2 on).
std::span<const EDGEOFFSET> EdgeShape(int edgeSize);

}  // namespace vorna
