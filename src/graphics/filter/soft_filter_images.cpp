/*
 * Moves pixels between graphs and the A8R8G8B8 images of a software pass. PrepareSoftFilterImages
 * fixes the result size and reads or makes the source, blend and destination images in the
 * FILTERINFO record. After the computation, FinishSoftFilterImages writes the destination image
 * back and frees all three images. FreeSoftFilterImages ends a pass that failed in between.
 */
#include "graphics/filter/soft_filter_images.h"

#include <initializer_list>

#include "graphics/draw/graph_read_back.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

int ReadRect(int graph, int x, int y, int width, int height, PIXELIMAGE* image) {
    // Turns a position and size into the rectangle form the read-back takes, with right and bottom
    // as x + width and y + height.
    const INTRECT rect{x, y, x + width, y + height};
    return ReadGraphToPixelImage(graph, image, &rect);
}

int ReadImages(FILTERINFO* info, int create) {
    const int width = info->resultWidth;
    const int height = info->resultHeight;
    const int sourceWidth = info->x2 - info->x1;
    const int sourceHeight = info->y2 - info->y1;
    if (ReadRect(info->passSource, info->x1, info->y1, sourceWidth, sourceHeight, &info->sourceImage) != 0)
        return -1;
    // The blend rectangle has the source rectangle's size, not the result's.
    if (info->isBlend != 0 && ReadRect(info->blendGraph, info->blendX, info->blendY, sourceWidth,
                                       sourceHeight, &info->blendImage) != 0) {
        return -1;
    }
    if (create != 0) return CreatePixelImageARGB8(width, height, &info->destImage);
    return ReadRect(info->passDest, info->destX, info->destY, width, height, &info->destImage);
}

}  // namespace

int PrepareSoftFilterImages(FILTERINFO* info, int create, int width, int height) {
    info->resultWidth = width < 0 ? info->x2 - info->x1 : width;
    info->resultHeight = height < 0 ? info->y2 - info->y1 : height;
    // A failure at any step frees every image, including those read before that step.
    if (ReadImages(info, create) == 0) return 0;
    FreeSoftFilterImages(info);
    return -1;
}

int FinishSoftFilterImages(FILTERINFO* info) {
    FreePixelImage(&info->sourceImage);
    FreePixelImage(&info->blendImage);
    PIXELTRANSFER transfer{};
    transfer.graph = info->passDest;
    transfer.sourceRect = INTRECT{0, 0, info->resultWidth, info->resultHeight};
    transfer.destX = info->destX;
    transfer.destY = info->destY;
    transfer.image = &info->destImage;
    const int result = TransferPixelsToGraph(transfer);
    // The destination image is freed whether or not the transfer worked.
    FreePixelImage(&info->destImage);
    return result;
}

void FreeSoftFilterImages(FILTERINFO* info) {
    for (PIXELIMAGE* image : {&info->sourceImage, &info->blendImage, &info->destImage}) FreePixelImage(image);
}

}  // namespace vorna
