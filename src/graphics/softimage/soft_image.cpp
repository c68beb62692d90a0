/*
 * Runs the soft-image handle table's life cycle. Start-up registers FreeSoftImageData as the
 * table's delete callback, so freeing any handle releases that entry's pixel image. The ready flag
 * refuses a second start-up and a shut-down of a table never set up.
 */
#include "graphics/softimage/soft_image.h"

#include "core/handle/handle_types.h"

namespace vorna {

SOFTIMAGESTATE g_softImages;

int StartUpSoftImageHandles() {
    if (g_softImages.tableReady != 0) return -1;
    if (SetUpHandleTableOfType(&g_softImages.table, HTYPE_SOFTIMAGE, sizeof(SOFTIMAGEENTRY), nullptr,
                               FreeSoftImageData) != 0) {
        return -1;
    }
    g_softImages.tableReady = 1;
    return 0;
}

int FreeSoftImageData(HANDLEHEAD* entry) {
    FreePixelImage(&reinterpret_cast<SOFTIMAGEENTRY*>(entry)->image);
    return 0;
}

int DeleteAllSoftImages() {
    return FreeAllHandles(&g_softImages.table, nullptr);
}

int ShutDownSoftImageHandles() {
    if (g_softImages.tableReady == 0) return -1;
    g_softImages.tableReady = 0;
    return ShutDownHandleTable(&g_softImages.table);
}

}  // namespace vorna
