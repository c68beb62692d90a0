// The core every text call goes through: a string's characters walked through the glyph cache, only
// measured, or drawn from the texture cache with the graph drawing calls or written into a MEMIMG from
// the memory cache.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

inline constexpr int kTextRunMeasure = 0;
inline constexpr int kTextRunDraw = 1;

struct TEXTSIZE {
    int width;
    int height;
};

struct TEXTRUN {
    int mode;  // kTextRunDraw or kTextRunMeasure
    int x;
    int y;
    const char* text;
    std::uint32_t color;  // screen values (MakeScreenColor)
    std::uint32_t edgeColor;
    MEMIMG* target;       // the memory-cache path draws here; null with a texture cache
    const INTRECT* clip;  // for the MEMIMG target
    int font;
    int byteCount;  // -1: the whole string
    int vertical;
    // The scaled forms stretch the texture cache's glyphs by scaleX across and scaleY down the screen when
    // drawing with useScale set; measuring scales the advances whenever the font has a texture cache. The
    // memory cache is never scaled, but its leading shift still is. Non-finite factors are refused.
    int useScale = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // 0: the empty pixels of each glyph's box in the MEMIMG target are written with 0. Texture draws are
    // always transparent.
    int transparent = 1;
};

// The value a text or edge colour (a screen value) writes into a MEMIMG: scaled by the draw-bright colour,
// with the screen format's unused bits clear.
std::uint32_t TextPixelValue(std::uint32_t color);

// The pen's final value (the string's width, or height when vertical); 0 for an empty string; -1 when
// refused or a glyph cannot be cached. size (may be null) receives the box the string covers.
int RenderTextRun(const TEXTRUN& run, TEXTSIZE* size);

}  // namespace vorna
