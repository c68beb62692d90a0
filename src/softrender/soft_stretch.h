// The stretched blit: a whole MEMIMG scaled into a rectangle of another, nearest source pixel, mirrored
// along each axis whose corners come in reverse order, through the software draw state like the blit.
#pragma once

#include "softrender/memimg/memimg.h"

namespace vorna {

// Draws src scaled into rect = {x1, y1, x2, y2} (of each pair the larger coordinate is exclusive; x1 > x2
// mirrors horizontally, y1 > y2 vertically), cut to the clip rectangle. Destination pixel d of a row,
// counted from the unclipped edge, shows source column floor(d * 65536 / ratio) with ratio =
// floor(destination width * 65536 / source width), from the right edge when mirrored; rows alike. An
// unmirrored rectangle of the source's own size is drawn by BlendBlitMemImg. Transparency: any value
// but 0 is on. The blend graph is read at the coordinates of the source pixel shown. Draws nothing for
// an empty rectangle, differing formats, a destination with palette or alpha, an empty source, a blend
// graph smaller than the source, a ratio of 0, and the modes and parameters that draw nothing.
void StretchBlendBlitMemImg(MEMIMG* dest, const MEMIMG* src, const INTRECT* rect, int transparency,
                            const MEMIMG* blendGraph);

}  // namespace vorna
