// The pixel a memory-cache value of each font kind writes into a MEMIMG: text and edge colours as screen
// values, and for the anti-aliased kinds an alpha in the target's alpha form.
#pragma once

#include <cstdint>

#include "font/font_record.h"

namespace vorna {

struct GLYPHPIXEL {
    bool written;
    std::uint32_t color;
    std::uint32_t alpha;  // 0..255; the anti-aliased kinds only
};

struct GLYPHCOLORS {
    std::uint32_t text;
    std::uint32_t edge;
    // Channel layout of the screen values (5, 6, 5 or 8, 8, 8 bits).
    int sixteenBit;
};

// value: the memory cache's value of the pixel (a bit for FONTKIND_PLAIN).
GLYPHPIXEL ShadeGlyphPixel(int kind, std::uint8_t value, const GLYPHCOLORS& colors);

}  // namespace vorna
