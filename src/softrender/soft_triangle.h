// The triangle rasteriser: one triangle into a MEMIMG, either mapping a source image affinely onto it
// (nearest texel) or filling it with one colour, through the software draw state.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

// One corner: destination pixel (x, y) and the source texel (u, v) it maps to, in whole pixels and texels.
struct SOFTVERTEX {
    std::int32_t x;
    std::int32_t y;
    std::int32_t u;
    std::int32_t v;
};

// Draws the triangle of the three corners. With src, each pixel shows the texel its position maps to
// (pixels whose texel lies outside the source keep their colour), sampled with the source's transparency
// when transparent is non-zero and weighed by the blend graph's byte at the texel; without src, the
// triangle is filled with colour, a pixel value of dest's format. The top corner's row is drawn, the
// bottom corner's row is not, above row 0 as well; both end pixels of each row belong to it. Draws nothing
// for a source of another format, a destination with palette or alpha, collinear corners, corners or texels
// outside -8192..8191, a source wider or higher than 8192, a blend graph smaller than the source, and the
// modes and parameters that draw nothing.
void RasterizeTriangleMemImg(MEMIMG* dest, const MEMIMG* src, const SOFTVERTEX* corners, int transparent,
                             const MEMIMG* blendGraph, std::uint32_t color);

// Draws the triangles of corners 0, 1, 2 and of corners 1, 2, 3 from src as one surface, each pixel
// once: the second draws what RasterizeTriangleMemImg draws, the first leaves out the pixels the second
// draws. The opaque picture is that of the two triangles drawn in turn.
void RasterizeQuadMemImg(MEMIMG* dest, const MEMIMG* src, const SOFTVERTEX* corners, int transparent,
                         const MEMIMG* blendGraph);

}  // namespace vorna
