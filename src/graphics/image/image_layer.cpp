/*
 * Starts and stops the image system by flipping the shared flag; a repeated start, or a stop
 * without a start, returns -1.
 */
#include "graphics/image/image_layer.h"

namespace vorna {

IMAGELAYERSTATE g_imageLayer;

int StartUpImageSystem() {
    if (g_imageLayer.initialized) return -1;
    g_imageLayer.initialized = 1;
    return 0;
}

int ShutDownImageSystem() {
    if (!g_imageLayer.initialized) return -1;
    g_imageLayer.initialized = 0;
    return 0;
}

}  // namespace vorna
