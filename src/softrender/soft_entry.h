// The software entry points of the stretched, four-corner and box draws at the image level: the graph
// layer's entry points hand over its software draw target, the graph's image and the blend-graph image
// (null when none is set), and these call the pixel routines. Each returns 0 whatever happens below it.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

// image scaled into {x1, y1, x2, y2}, passed on unchanged and unsorted (x2 < x1 or y2 < y1 mirrors).
int StretchMemImgToTarget(MEMIMG* target, const MEMIMG* image, int x1, int y1, int x2, int y2,
                          int transparency, const MEMIMG* blendGraph);

// image mapped onto the quad A, B, C, D as two triangles (A, B, C) and (B, C, D), each pixel drawn once:
// A shows texel (0, 0), B (w, 0), C (0, h) and D (w, h), w and h the image's size. The public four-corner
// draw passes its corners 1, 2, 4, 3 as A, B, C, D.
int MapMemImgQuadToTarget(MEMIMG* target, const MEMIMG* image, int xA, int yA, int xB, int yB, int xC, int yC,
                          int xD, int yD, int transparency, const MEMIMG* blendGraph);
// The same with float corners, each truncated toward zero.
int MapMemImgQuadToTargetF(MEMIMG* target, const MEMIMG* image, float xA, float yA, float xB, float yB,
                           float xC, float yC, float xD, float yD, int transparency,
                           const MEMIMG* blendGraph);

// The filled box {x1, y1, x2, y2} (right and bottom exclusive) in a pixel value of the target's format.
int FillBoxOnTarget(MEMIMG* target, int x1, int y1, int x2, int y2, std::uint32_t color);
// The outline of the same box: four lines, each leaving out its end, so every border pixel of a box at
// least two pixels wide and high is drawn once. blendParam goes into each line record unread.
int FrameBoxOnTarget(MEMIMG* target, int x1, int y1, int x2, int y2, std::uint32_t color, int blendParam);

}  // namespace vorna
