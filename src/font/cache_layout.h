// How big a font's glyph cache is: the cell that holds any of its glyphs, and the cache (texture or
// memory) with the number of cells it offers.
#pragma once

#include "platform/gdi/gdi_font.h"

namespace vorna {

struct CELLLAYOUT {
    int cellSize;    // side of the square cell
    int charHeight;  // the line's height with the edge, even
};

struct CACHELAYOUT {
    int width;
    int height;
    int capacity;  // usable cells, at most kMaxGlyphCapacity
};

CELLLAYOUT ComputeCellLayout(const plat::TEXTMETRIC& metrics, int edgeMargin);
// charCount 0 sizes automatically.
CACHELAYOUT ComputeTextureCacheLayout(int cellSize, int charCount);
CACHELAYOUT ComputeMemoryCacheLayout(int cellSize, int charCount);

}  // namespace vorna
