// Soft images: pixel images kept in main memory under handles, for programs that work on pixels without a
// graph. The table is set up with the engine and emptied at its end; each entry owns its pixel buffer.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct SOFTIMAGEENTRY {
    HANDLEHEAD head;
    PIXELIMAGE image;
};

struct SOFTIMAGESTATE {
    std::int32_t tableReady;
    HANDLETABLE table;
};

extern SOFTIMAGESTATE g_softImages;

// 0, or -1 when the table is set up already.
int StartUpSoftImageHandles();
// The delete callback: frees the entry's pixel buffer and zeroes its image record. 0.
int FreeSoftImageData(HANDLEHEAD* entry);
// Deletes every soft image: 0, or -1 when the table is not set up.
int DeleteAllSoftImages();
// 0, or -1 when the table is not set up.
int ShutDownSoftImageHandles();

}  // namespace vorna
