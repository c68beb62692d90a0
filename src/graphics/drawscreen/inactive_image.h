// The picture shown in the window while the program is inactive (and not running in the background):
// kept as a pixel image, shown through a graph made from it, which is made again when a device loss took
// it. Nothing sets one in this program; the window's paints ask for it all the same.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct INACTIVEIMAGE {
    std::int32_t set;
    std::int32_t graph;  // -1 when none
    PIXELIMAGE pixels;   // owned
};

extern INACTIVEIMAGE g_inactiveImage;

int IsInactiveImageSet();
// Shows the image over the screen (stretched to it when the sizes differ) and puts the screen's content
// back. 0 at once while the engine ends; -1 when no image is set or its graph cannot be made again.
int PaintInactiveImage();
// Frees the pixel image and the graph (the end sequence, after the graphics system has ended). 0.
int FreeInactiveImage();

}  // namespace vorna
