// Reading a rectangle of a graph back into a new A8R8G8B8 pixel image, tile by tile on the device.
#pragma once

#include "softrender/pixel/pixel_image.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

// rect null reads the whole graph; a rectangle is cut to the graph. 0, or -1 (nothing left allocated) for
// an invalid or loading graph, an empty rectangle or a failed lock.
int ReadGraphToPixelImage(int graph, PIXELIMAGE* image, const INTRECT* rect);

}  // namespace vorna
