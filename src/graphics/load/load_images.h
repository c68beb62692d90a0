// The images one load works on: read from the record's file, memory image or bitmaps (and then owned by
// the load), or the caller's own pixel images; mirrored for a mirrored load and put back afterwards.
#pragma once

#include <cstdint>

#include "graphics/load/graph_load.h"

namespace vorna {

inline constexpr std::int32_t LOADIMAGE_COLOR_MADE = 1;  // bits of LOADIMAGES::madeHere
inline constexpr std::int32_t LOADIMAGE_ALPHA_MADE = 2;

struct LOADIMAGES {
    std::int32_t madeHere;  // which images this load made and releases
    std::int32_t result;    // -1 nothing usable, 0 colour and alpha, 1 colour only
    PIXELIMAGE color;
    PIXELIMAGE alpha;
    PIXELIMAGE* colorInUse;
    PIXELIMAGE* alphaInUse;  // null for none
};

int MakeLoadImages(LOADIMAGES* images, const GRAPHLOADPARAMS* record);
int DropLoadImages(LOADIMAGES* images, const GRAPHLOADPARAMS* record);
// The graph keeps where its pixels came from: the load's path, memory image or the images in use (as
// mirrored); or, with a source graph, a share of that graph's restore data.
int KeepLoadRestoreData(const GRAPHLOADPARAMS* record, const LOADIMAGES* images, int graph, int sourceGraph,
                        int inJob);
// The line a load from a file that gave no graph writes to name the file; nothing for a load from memory,
// bitmaps or images. -1.
int LogFailedFileLoad(const GRAPHLOADPARAMS* record);

}  // namespace vorna
