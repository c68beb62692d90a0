// Pixel transfer into graphs: a colour image (and an optional alpha image) written into every texture
// tile a rectangle touches, converted into the texture's format, with the texel row and column past a
// tile's used area repeating the last ones; or copied into the graph's MEMIMG in software.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

struct PIXELTRANSFER {
    std::int32_t graph;
    INTRECT sourceRect;  // right and bottom exclusive; clipped to the image
    std::int32_t destX;  // in the graph, or in the whole storage
    std::int32_t destY;
    const PIXELIMAGE* image;
    const PIXELIMAGE* alphaImage;  // or null
    std::int32_t blendGraph;
    std::int32_t colorKey;  // pixels of the storage's transparent colour become transparent
    std::int32_t wholeStorage;
    std::int32_t fromWorker;
};

int TransferPixelsToGraph(const PIXELTRANSFER& transfer);
// The graph-sized rectangle of the image from (x, y) to the graph's (0, 0); (x, y) becomes the graph's
// place in its first image.
int UploadImageToGraph(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int x, int y, int graph,
                       int colorKey, int fromWorker);
// The same from the main thread, keeping copies of the images as the graph's restore data.
int UploadImageToGraphAndKeep(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int x, int y, int graph);
// The rectangle of the image to (x, y) of the graph. fromWorker: the caller runs inside a background job,
// so the device work goes through the main thread and a graph still loading is accepted.
int UploadImageToGraphRect(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, const INTRECT* rect, int x,
                           int y, int graph, int fromWorker);
int UploadImageToDividedGraphs(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int count, int columns,
                               int cellWidth, int cellHeight, const int* graphs, int mirrored, int colorKey,
                               int fromWorker);

}  // namespace vorna
