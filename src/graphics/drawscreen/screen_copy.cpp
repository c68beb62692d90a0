// Copies of a rectangle of the draw screen (or of a render-target graph) into a graph.
#include <cstdint>

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transfer/pixel_transfer.h"
#include "graphics/transform/transform.h"
#include "vorna.h"

namespace vorna {

namespace {

struct SCREENCOPY {
    GRAPHRECORD* source;  // null: the screen
    GRAPHRECORD* destination;
    INTRECT rect;
    int destX;
    int destY;
};

// The rectangle lies in the draw screen and in a source graph, and lands inside the destination: a source
// graph smaller than the draw screen, or a destination place left of or above the graph, would reach
// outside their pixels.
bool FitsBothSides(const SCREENCOPY& copy) {
    const INTRECT& r = copy.rect;
    if (r.left < 0 || r.left >= r.right || r.top < 0 || r.top >= r.bottom) return false;
    if (r.right > g_drawState.drawScreenWidth || r.bottom > g_drawState.drawScreenHeight) return false;
    if (copy.source != nullptr && (r.right > copy.source->width || r.bottom > copy.source->height))
        return false;
    // A destination left of or above the graph is as much outside it as one past its far edges.
    if (copy.destX < 0 || copy.destY < 0) return false;
    return std::int64_t{copy.destX} + r.right - r.left <= copy.destination->width &&
           std::int64_t{copy.destY} + r.bottom - r.top <= copy.destination->height;
}

const GRAPHSOURCETILE* FirstTile(const GRAPHRECORD* entry) {
    if (entry == nullptr || IsHardwareSource(entry->source) == 0 || entry->source->tileCount == 0)
        return nullptr;
    return &entry->source->tiles[0];
}

plat::Direct3DSurface9* SourceSurface(const GRAPHRECORD* source) {
    if (const GRAPHSOURCETILE* tile = FirstTile(source)) {
        return tile->multiSampleSurface != nullptr ? tile->multiSampleSurface : tile->surface;
    }
    return g_deviceState.subBackBuffer != nullptr ? g_deviceState.subBackBuffer : g_deviceState.backBuffer;
}

int CopyInMemory(const SCREENCOPY& copy) {
    const MEMIMG* source = copy.source != nullptr ? &copy.source->view : &g_softScreens.screen;
    return CopyMemImgRect(&copy.destination->view, source, &copy.rect, copy.destX, copy.destY) < 0 ? -1 : 0;
}

bool RectsMeet(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The device refuses to stretch a surface onto an overlapping part of itself, so the rectangle waits in a
// render target of its own between the two halves of the copy.
int StretchWithinSurface(plat::Direct3DSurface9* surface, const plat::Rect& from, const plat::Rect& to) {
    plat::D3DSURFACE_DESC desc{};
    if (plat::Failed(SurfaceGetDesc(surface, &desc))) return -1;
    plat::Direct3DSurface9* between = nullptr;
    if (plat::Failed(DeviceCreateRenderTarget(static_cast<std::uint32_t>(from.right - from.left),
                                              static_cast<std::uint32_t>(from.bottom - from.top), desc.Format,
                                              plat::D3DMULTISAMPLE_NONE, 0, 0, &between, nullptr))) {
        return -1;
    }
    const bool failed =
        plat::Failed(DeviceStretchRect(surface, &from, between, nullptr, plat::D3DTEXF_NONE)) ||
        plat::Failed(DeviceStretchRect(between, nullptr, surface, &to, plat::D3DTEXF_NONE));
    ReleaseComObject(between);
    return failed ? -1 : 0;
}

int StretchOntoTarget(const SCREENCOPY& copy, const GRAPHSOURCETILE& destinationTile) {
    const INTRECT& r = copy.rect;
    // A graph derived from another sits at its place inside the shared surface.
    const int fromX = copy.source != nullptr ? copy.source->sourceX : 0;
    const int fromY = copy.source != nullptr ? copy.source->sourceY : 0;
    const int toX = copy.destination->sourceX + copy.destX;
    const int toY = copy.destination->sourceY + copy.destY;
    const plat::Rect from{fromX + r.left, fromY + r.top, fromX + r.right, fromY + r.bottom};
    const plat::Rect to{toX, toY, toX + r.right - r.left, toY + r.bottom - r.top};
    plat::Direct3DSurface9* source = SourceSurface(copy.source);
    if (source == destinationTile.surface && RectsMeet(from, to)) {
        return StretchWithinSurface(source, from, to);
    }
    return plat::Failed(DeviceStretchRect(source, &from, destinationTile.surface, &to, plat::D3DTEXF_NONE))
               ? -1
               : 0;
}

// The read-back keeps its source locked until the unlock, and a locked surface takes no transfer: when
// the destination lives on that surface, the pixels are taken out and the lock dropped first.
int CopyThroughReadBack(const SCREENCOPY& copy, int sourceValue, int graph, bool ontoItsOwnSurface) {
    PIXELIMAGE locked{};
    if (LockDrawScreenPixels(copy.rect, &locked, copy.source != nullptr ? sourceValue : DRAWSCREEN_BACK, 1,
                             0) != 0) {
        return -1;
    }
    PIXELIMAGE taken{};
    if (ontoItsOwnSurface) {
        const bool tookOut = CreatePixelImage(locked.width, locked.height, &locked.format, &taken) == 0 &&
                             BlitPixelImage(0, 0, &locked, &taken) == 0;
        UnlockDrawScreenPixels();
        if (!tookOut) {
            FreePixelImage(&taken);
            return -1;
        }
    }
    PIXELTRANSFER transfer{};
    transfer.graph = graph;
    transfer.image = ontoItsOwnSurface ? &taken : &locked;
    transfer.sourceRect = INTRECT{0, 0, transfer.image->width, transfer.image->height};
    transfer.destX = copy.destX;
    transfer.destY = copy.destY;
    transfer.blendGraph = -1;
    const int result = TransferPixelsToGraph(transfer);
    UnlockDrawScreenPixels();
    FreePixelImage(&taken);
    return result < 0 ? -1 : 0;
}

int CopyOnDevice(const SCREENCOPY& copy, int sourceValue, int graph) {
    const GRAPHSOURCETILE* destinationTile = FirstTile(copy.destination);
    if (destinationTile != nullptr && copy.destination->source->request.renderTarget != 0) {
        return StretchOntoTarget(copy, *destinationTile);
    }
    const bool ontoItsOwnSurface =
        destinationTile != nullptr && SourceSurface(copy.source) == destinationTile->surface;
    return CopyThroughReadBack(copy, sourceValue, graph, ontoItsOwnSurface);
}

}  // namespace

int CopyScreenRectToGraph(int source, int x1, int y1, int x2, int y2, int destX, int destY, int graph) {
    SCREENCOPY copy{};
    copy.destination = GetGraphEntry(graph, 0);
    if (copy.destination == nullptr || copy.destination->source == nullptr) return -1;
    FlushVertexBatch(0);
    CloseDeviceScene();
    copy.source = GetGraphEntry(source, 0);
    copy.rect = INTRECT{x1, y1, x2, y2};
    copy.destX = destX;
    copy.destY = destY;
    if (!FitsBothSides(copy)) return -1;
    if (IsHardwareSource(copy.destination->source) == 0) return CopyInMemory(copy);
    return CopyOnDevice(copy, source, graph);
}

int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph) {
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    if (entry == nullptr || entry->width != std::int64_t{x2} - x1 || entry->height != std::int64_t{y2} - y1) {
        return -1;
    }
    return CopyScreenRectToGraph(g_drawState.renderTargets[0], x1, y1, x2, y2, 0, 0, graph);
}

}  // namespace vorna
