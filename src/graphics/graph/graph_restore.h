// Restore data: where a graph's pixels came from (a full path, a copy of a file image in memory, or copies
// of its images), kept in one counted block so that the graph can be filled again after the device's
// textures were lost. Graphs derived or divided from another share its block.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct GRAPHRESTOREDATA {
    char* fullPath;
    PIXELIMAGE* colorImage;
    PIXELIMAGE* alphaImage;
    void* memoryData;
    std::int32_t memorySize;
    void* alphaMemoryData;
    std::int32_t alphaMemorySize;
    std::int32_t mirror;
    std::int32_t refCount;
};

// What a graph's restore data is made from; unused members stay null or 0.
struct GRAPHRESTORESOURCE {
    const char* path;
    const void* memoryData;
    std::int32_t memorySize;
    const void* alphaMemoryData;
    std::int32_t alphaMemorySize;
    const PIXELIMAGE* colorImage;
    const PIXELIMAGE* alphaImage;
    std::int32_t mirror;
    std::int32_t sourceGraph;  // -1 for none
};

// Drops one share of the block; the last share frees it. Null is ignored.
void ReleaseGraphRestoreData(GRAPHRESTOREDATA* block);
// Replaces the graph's restore data: the old block loses the graph's share, then the graph shares the
// source graph's block, or keeps a new block of the path, the memory image or the images. With
// noRestore set the graph keeps none. 0, or -1 for an invalid graph or a block that cannot be allocated.
int StoreGraphRestoreData(const std::int32_t* noRestore, int graph, const GRAPHRESTORESOURCE& source,
                          int inJob);

}  // namespace vorna
