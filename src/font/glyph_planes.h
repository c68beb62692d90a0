// One glyph laid out in its cell before it is written to the cache: the glyph's levels and the edge's
// levels, cell-sized, with the glyph at (edge, edge). The cache forms read these.
#pragma once

#include <cstdint>
#include <vector>

#include "font/font_record.h"
#include "platform/gdi/gdi_font.h"

namespace vorna {

// How the edge levels gather the levels of the glyph pixels around them.
enum class EDGEGATHER {
    Cover,        // any glyph pixel sets 1
    Strongest,    // the largest glyph level - 1 (memory cache, 0..15)
    Accumulated,  // coverages united: e = (256 - (16 - e) * (16 - v)) >> 4 (texture cache, 0..16)
};

struct GLYPHPLANES {
    int size = 0;  // side of the square planes
    std::vector<std::uint8_t> glyph;
    std::vector<std::uint8_t> edge;
};

// outline: rows of pitch bytes, 1 bit per pixel (most significant first) or 17 levels; width x height.
// Pixels beyond the planes are cut.
void LayOutGlyph(GLYPHPLANES* planes, int size, const std::uint8_t* outline, int pitch, int width, int height,
                 int format, int edgeSize, EDGEGATHER gather);

}  // namespace vorna
