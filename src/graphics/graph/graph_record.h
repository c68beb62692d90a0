// What stands behind a graph handle: the entry (GRAPHRECORD), the storage one graph owns and every graph
// derived from it shares (GRAPHSOURCE, counted by references), the pieces through which a graph sees the
// texture tiles of its source (GRAPHTILE), the creation settings a graph is made with, and the handle
// operations every graph operation uses.
#pragma once

#include <cstdint>

#include "core/async/job_queue.h"
#include "core/handle/handle_table.h"
#include "graphics/device/texture_formats.h"
#include "platform/d3d/d3d_interfaces.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int kGraphTableCapacity = 32768;
inline constexpr int kGraphEntryTiles = 4;  // room in an entry as created; more grow it

// Texture-format indices of software storage.
inline constexpr int SOFTFMT_PLAIN16 = 27;
inline constexpr int SOFTFMT_ALPHA16 = 28;
inline constexpr int SOFTFMT_PLAIN32 = 29;
inline constexpr int SOFTFMT_ALPHA32 = 30;

// The settings captured when a graph is made. No setter exists for them, so each keeps its default.
struct GRAPHCREATESETTINGS {
    std::int32_t transparentColor;  // 0xRRGGBB
    std::int32_t colorBits;         // 0: the screen's
    std::int32_t targetBitsPerChannel;
    std::int32_t alphaTestFormat;  // images without alpha keep a transparent colour
    std::int32_t emptyGraphAlpha;
    std::int32_t blendGraphImage;
    std::int32_t managedPool;
    std::int32_t renderTarget;
    std::int32_t targetAlpha;
    std::int32_t targetFloat;
    std::int32_t targetDepthSurface;
    std::int32_t targetChannelCount;
    std::int32_t multiSampleCount;
    std::int32_t multiSampleQuality;
    std::int32_t mipLevels;    // -1 full chain, 0 one level
    std::int32_t maxTileSize;  // 0: the device's maximum texture size
    std::int32_t spare;
};

// One texture of a hardware source.
struct GRAPHSOURCETILE {
    plat::Direct3DTexture9* texture;
    plat::Direct3DSurface9* surface;  // level 0
    plat::Direct3DSurface9* multiSampleSurface;
    plat::Direct3DSurface9* depthSurface;
    std::int32_t x;  // place in the image
    std::int32_t y;
    std::int32_t usedWidth;  // the part of the texture the image covers
    std::int32_t usedHeight;
    std::int32_t textureWidth;
    std::int32_t textureHeight;
};

struct GRAPHSOURCE {
    std::int32_t refCount;
    std::int32_t formatIndex;
    TEXFORMATREQUEST request;
    std::uint32_t transparentColor;
    std::int32_t width;
    std::int32_t height;
    std::int32_t depthSurfaceFlag;
    std::int32_t mipLevels;
    std::int32_t tileCount;
    GRAPHSOURCETILE* tiles;  // hardware: tileCount records right after this header
    MEMIMG image;            // software: the whole image
};

struct GRAPHCORNER {
    float x;
    float y;
    float u;
    float v;
};

inline constexpr int CORNER_TOP_LEFT = 0;
inline constexpr int CORNER_TOP_RIGHT = 1;
inline constexpr int CORNER_BOTTOM_LEFT = 2;
inline constexpr int CORNER_BOTTOM_RIGHT = 3;

// One piece of a graph: the part of one source tile its rectangle overlaps.
struct GRAPHTILE {
    std::int32_t x;  // top-left in graph coordinates
    std::int32_t y;
    std::int32_t u;  // top-left inside the texture, in texels
    std::int32_t v;
    std::int32_t width;
    std::int32_t height;
    GRAPHCORNER corners[4];
    std::uint8_t cornerFlags[4];  // 1 on or above the graph's rising diagonal
    GRAPHSOURCETILE* sourceTile;
};

struct GRAPHRESTOREDATA;

struct GRAPHRECORD {
    HANDLEHEAD head;
    std::int32_t* deletionWatch;
    std::int32_t movie;  // -1 when none
    GRAPHRESTOREDATA* restore;
    std::int32_t firstImageX;  // place in the image the graph was first made from
    std::int32_t firstImageY;
    GRAPHSOURCE* source;
    std::int32_t sourceX;  // place inside the source
    std::int32_t sourceY;
    std::int32_t width;
    std::int32_t height;
    void* ownedBlocks[2];
    MEMIMG view;  // software storage
    std::int32_t tileCount;
    GRAPHTILE tiles[kGraphEntryTiles];  // grown with the entry when more are needed
};

int IsHardwareSource(const GRAPHSOURCE* source);

void CaptureGraphCreateSettings(GRAPHCREATESETTINGS* settings);
// When set, graphs keep no data to restore themselves from after device loss. Off unless set.
int SetNoRestoreDataFlag(int flag);
int GetNoRestoreDataFlag();

int InitGraphEntry(HANDLEHEAD* entry);
int FreeGraphEntry(HANDLEHEAD* entry);
int ReturnZero();
int ReturnZeroEntry(HANDLEHEAD* entry);

int AllocateGraphHandle();
int RemoveGraphHandle(int graph);
GRAPHRECORD* GetGraphEntry(int graph, int acceptLoading);
int IsGraphLoading(int graph);
int AddGraphPendingLoad(int graph, int job);
int RemoveGraphPendingLoad(int graph);
int WatchGraphDeletion(int graph, std::int32_t* watch);

// Storage.
int BuildTexFormatRequest(int mipLevels, TEXFORMATREQUEST* request, const GRAPHCREATESETTINGS* settings,
                          int width, int height, int alpha, int palette, int dxtKind);
int AllocateGraphStorage(const GRAPHCREATESETTINGS* settings, int graph, int width, int height, int ignored,
                         int alpha, int palette, int dxtKind, int mipLevels, int acceptLoading);
int AllocateGraphStorageForImage(const GRAPHCREATESETTINGS* settings, int graph, const PIXELIMAGE* image,
                                 const PIXELIMAGE* alphaImage, int ignored, int acceptLoading);
int BuildGraphTiles(int graph, int acceptLoading);
int CreateGraphSourceTextures(GRAPHSOURCE* source, int fromWorker);
int ReleaseGraphSourceTextures(GRAPHSOURCE* source);

// Derived and empty graphs.
int ShareGraphSourceRegion(int sourceGraph, int newGraph, int x, int y, int width, int height,
                           int acceptLoading);
int DeriveGraphRegion(int newGraph, int x, int y, int width, int height, int sourceGraph, int acceptLoading);
int CreateSubGraph(int x, int y, int width, int height, int sourceGraph);
int CreateSubGraphNoWait(int x, int y, int width, int height, int sourceGraph, int acceptLoading);
// In background (and not accepting loading graphs) the storage is built by a background-loading job and
// the new handle counts as loading until it ends. acceptLoading: the caller runs inside a background job
// already, so it waits for no active window and its device calls go through the main thread.
int CreateEmptyGraph(const GRAPHCREATESETTINGS* settings, int width, int height, int ignored,
                     int inBackground, int acceptLoading);
int RunEmptyGraphJob(ASYNCJOB* job);
int SetGraphRestoreSource(int graph, const char* fileName, const void* data, int sourceGraph,
                          int acceptLoading);

}  // namespace vorna
