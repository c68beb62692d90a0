// Turning a model texture's kept file images into the colour and alpha images its graph is made from.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct MODELTEXTURESOURCE {
    const void* data;  // a whole image file kept in memory; null for none
    std::int32_t size;
};

struct MODELTEXTUREOPTIONS {
    std::int32_t bump;  // the colour image is a height map whose red channel becomes a normal map
    float bumpScale;
    std::int32_t turn;  // turned by 180 degrees
};

// 0, or -1 with both images freed. Without a colour source the colour image is opaque white of the alpha
// image's size; sizes are raised to powers of two (within half the device's largest texture) and the two
// images brought to one size.
int PrepareModelTextureImage(PIXELIMAGE* color, PIXELIMAGE* alpha, const MODELTEXTURESOURCE& colorSource,
                             const MODELTEXTURESOURCE& alphaSource, const MODELTEXTUREOPTIONS& options);
// Loads the images into an existing graph with the current load settings. 0 or -1.
int LoadModelTextureIntoGraph(int graph, const PIXELIMAGE* color, const PIXELIMAGE* alpha);

}  // namespace vorna
