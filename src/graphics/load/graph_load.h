// Graph loading: image files, file images in memory, bitmaps and pixel images turned into graph handles,
// whole or cut into a grid of cells, at once or as background-loading jobs, with the graph's restore data
// handed over once its pixels are in.
#pragma once

#include <cstdint>

#include "core/async/job_queue.h"
#include "graphics/graph/graph_record.h"
#include "graphics/image/image_load.h"
#include "graphics/pixel/dib_image.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

// How a graph is built from its images.
struct GRAPHBUILDSETTINGS {
    GRAPHCREATESETTINGS create;  // its transparent colour is the colour key
    std::int32_t noTransparentColor;
    std::int32_t keyToAlpha;  // key-coloured pixels become transparent, their neighbours' colours bled in
    std::int32_t keyFromFirstPixel;
};

// One load: the settings captured when it was asked for, then what this load reads and where it goes.
struct GRAPHLOADPARAMS {
    IMAGELOADPARAMS imageParams;
    std::int32_t movieParam;
    GRAPHBUILDSETTINGS build;
    std::int32_t noRestoreData;
    std::int32_t existing;  // 0: new handles are made; otherwise the given ones are loaded into
    std::int32_t graph;
    std::int32_t baseGraph;
    const char* path;
    const void* memoryData;
    std::int32_t memorySize;
    const void* alphaMemoryData;
    std::int32_t alphaMemorySize;
    const DIBINFO* colorBitmapInfo;
    const void* colorBitmapBits;
    const DIBINFO* alphaBitmapInfo;
    const void* alphaBitmapBits;
    const PIXELIMAGE* colorImage;
    const PIXELIMAGE* alphaImage;
    std::int32_t divCount;
    std::int32_t divColumns;
    std::int32_t divRows;
    std::int32_t cellWidth;
    std::int32_t cellHeight;
    int* handles;
    std::int32_t storageFlag;
    std::int32_t mirror;
    std::int32_t movieOption;
};

// Public forms.
int LoadGraphFile(const char* path, int flag);
int LoadGraphFileDivided(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                         int* handles, int flag);
int CreateGraphFromImages(const PIXELIMAGE* color, const PIXELIMAGE* alpha, int storageFlag);

// General forms: each takes the settings of the caller's record and describes this load itself.
int FillGraphLoadParams(GRAPHLOADPARAMS* record);
int StartGraphFileLoad(const GRAPHLOADPARAMS* record, int existing, int graph, const char* path,
                       int storageFlag, int mirror, int movieOption, int async);
int LoadGraphFromFileData(const GRAPHLOADPARAMS* record, int existing, int graph, const void* data, int size,
                          const void* alphaData, int alphaSize, int storageFlag, int mirror, int async);
int LoadGraphFromPixelImages(const GRAPHLOADPARAMS* record, int existing, int graph, const PIXELIMAGE* color,
                             const PIXELIMAGE* alpha, int storageFlag, int mirror, int async, int inJob);
int RequestDividedGraphLoad(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                            int* handles, int storageFlag, int mirror);
int StartDividedGraphFileLoad(const GRAPHLOADPARAMS* record, int existing, const char* path, int count,
                              int columns, int rows, int cellWidth, int cellHeight, int* handles,
                              int storageFlag, int mirror, int async);

// The new handle, 0 when loading into a given handle, -1. inJob is non-zero inside a background job:
// nothing waits and no further job is made.
int StartGraphLoad(GRAPHLOADPARAMS* record, int async, int inJob);
int LoadGraphNow(GRAPHLOADPARAMS* record, int inJob);
int RunGraphLoadJob(ASYNCJOB* job);
int StartDividedGraphLoad(GRAPHLOADPARAMS* record, int async);
int LoadDividedGraphsNow(GRAPHLOADPARAMS* record, int inJob);
int RunDividedGraphLoadJob(ASYNCJOB* job);

}  // namespace vorna
