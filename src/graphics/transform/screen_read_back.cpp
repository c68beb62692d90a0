#include "core/log/log.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transform/transform.h"
#include "softrender/memimg/memimg.h"

namespace vorna {

READBACKSTATE g_readBackState;

namespace {

struct READSOURCE {
    plat::Direct3DSurface9* surface;
    plat::D3DFORMAT format;
    // A texture that is no render target holds its pixels where a lock reaches them; a copy through a
    // render target cannot read it (only render targets and default-pool surfaces may be stretched).
    bool lockable;
};

// The draw screen bounds a read of the screen; a graph's own tile (or image in software) bounds a read of
// that graph, which may be larger than the screen.
int IsInsideReadSource(const INTRECT& rect, const GRAPHRECORD* record, int tile) {
    int width = g_drawState.drawScreenWidth;
    int height = g_drawState.drawScreenHeight;
    if (record != nullptr && g_screenState.hardware != 0 && tile >= 0 && tile < record->source->tileCount) {
        width = record->source->tiles[tile].textureWidth;
        height = record->source->tiles[tile].textureHeight;
    } else if (record != nullptr && g_screenState.hardware == 0) {
        width = record->width;
        height = record->height;
    }
    return rect.left >= 0 && rect.left < rect.right && rect.right <= width && rect.top >= 0 &&
                   rect.top < rect.bottom && rect.bottom <= height
               ? 1
               : 0;
}

// The graph named, or the draw screen's graph for -1; null when the screen itself is read.
GRAPHRECORD* ReadGraph(int graph) {
    const int target = graph == -1 ? g_drawState.renderTargets[0] : graph;
    return GetGraphEntry(target, 0);
}

READSOURCE DeviceReadSource(const GRAPHRECORD* record, int tile) {
    if (record == nullptr) {
        plat::Direct3DSurface9* screen =
            g_deviceState.subBackBuffer != nullptr ? g_deviceState.subBackBuffer : g_deviceState.backBuffer;
        return READSOURCE{screen, static_cast<plat::D3DFORMAT>(g_deviceState.screenFormat), false};
    }
    const GRAPHSOURCETILE* sourceTile = &record->source->tiles[tile];
    plat::Direct3DSurface9* surface =
        sourceTile->multiSampleSurface != nullptr ? sourceTile->multiSampleSurface : sourceTile->surface;
    const int format = g_deviceState.textureFormats[record->source->formatIndex];
    return READSOURCE{surface, static_cast<plat::D3DFORMAT>(format),
                      record->source->request.renderTarget == 0};
}

int LockDirectly(const READSOURCE& source, const plat::Rect& area, int readOnly,
                 plat::D3DLOCKED_RECT* locked) {
    const std::uint32_t flags = readOnly != 0 ? plat::D3DLOCK_READONLY : 0;
    if (SurfaceLockRect(source.surface, locked, &area, flags) < 0) return -1;
    g_readBackState.lockedSurface = source.surface;
    return 0;
}

// A render target cannot be locked itself: it is stretched into a fresh one of the rectangle's size and
// that is fetched into system memory, which stays locked until the unlock.
int LockThroughCopy(const READSOURCE& source, const plat::Rect& area, plat::D3DLOCKED_RECT* locked) {
    const std::uint32_t width = static_cast<std::uint32_t>(area.right - area.left);
    const std::uint32_t height = static_cast<std::uint32_t>(area.bottom - area.top);
    plat::Direct3DSurface9* target = nullptr;
    if (DeviceCreateRenderTarget(width, height, source.format, plat::D3DMULTISAMPLE_NONE, 0, 0, &target,
                                 nullptr) < 0) {
        WriteLogText("バックバッファロック用描画可能サーフェスの作成に失敗しました\n");
        return -1;
    }
    plat::Direct3DSurface9* system = nullptr;
    if (DeviceCreateOffscreenSurface(width, height, source.format, plat::D3DPOOL_SYSTEMMEM, &system,
                                     nullptr) < 0) {
        WriteLogText("バックバッファロック用システムメモリサーフェスの作成に失敗しました\n");
        ReleaseComObject(target);
        return -1;
    }
    DeviceStretchRect(source.surface, &area, target, nullptr, plat::D3DTEXF_NONE);
    DeviceGetRenderTargetData(target, system);
    ReleaseComObject(target);
    if (SurfaceLockRect(system, locked, nullptr, plat::D3DLOCK_READONLY) < 0) {
        ReleaseComObject(system);
        WriteLogText("バックバッファロック用システムメモリサーフェスのロックに失敗しました\n");
        return -1;
    }
    g_readBackState.systemSurface = system;
    g_readBackState.lockedSurface = system;
    return 0;
}

int LockOnDevice(const INTRECT& rect, PIXELIMAGE* image, const GRAPHRECORD* record, int readOnly, int tile) {
    if (record != nullptr && (tile < 0 || tile >= record->source->tileCount)) {
        WriteLogText("読み取るテクスチャタイルの番号が範囲外です\n");
        return -1;
    }
    const READSOURCE source = DeviceReadSource(record, tile);
    const PIXELFORMAT* format = GetPixelFormatForD3DFormat(source.format);
    if (source.surface == nullptr || format == nullptr) {
        WriteLogText("読み取り元のサーフェスがありません\n");
        return -1;
    }
    const plat::Rect area{rect.left, rect.top, rect.right, rect.bottom};
    plat::D3DLOCKED_RECT locked{};
    const bool tryDirect = g_deviceState.backBufferLockFaster != 0 || source.lockable;
    const bool direct = tryDirect && LockDirectly(source, area, readOnly, &locked) == 0;
    if (!direct && LockThroughCopy(source, area, &locked) != 0) return -1;
    image->format = *format;
    image->pitch = locked.Pitch;
    image->pixels = locked.pBits;
    return 0;
}

// The image views the soft screen or the graph's memory image in place.
int LockInMemory(const INTRECT& rect, PIXELIMAGE* image, const GRAPHRECORD* record) {
    const MEMIMG& view = record != nullptr ? record->view : g_softScreens.screen;
    if (view.base == nullptr || view.pixels == nullptr) {
        WriteLogText("読み取り元のイメージがありません\n");
        return -1;
    }
    const PIXELFORMAT& format = *view.base->pixelFormat;
    image->format = format;
    // A palette graph keeps indices: the image carries the graph's palette along.
    CopyMemImgPaletteToFormat(*view.base, &image->format);
    image->pitch = view.base->pitch;
    image->pixels = view.pixels + rect.left * format.bytesPerPixel + rect.top * view.base->pitch;
    return 0;
}

}  // namespace

int LockDrawScreenPixels(INTRECT rect, PIXELIMAGE* image, int graph, int readOnly, int tile) {
    FlushVertexBatch(0);
    CloseDeviceScene();
    const GRAPHRECORD* record = ReadGraph(graph);
    if (IsInsideReadSource(rect, record, tile) == 0) return -1;
    const int result = g_screenState.hardware != 0 ? LockOnDevice(rect, image, record, readOnly, tile)
                                                   : LockInMemory(rect, image, record);
    if (result != 0) return -1;
    image->width = rect.right - rect.left;
    image->height = rect.bottom - rect.top;
    image->mipLevels = 0;
    g_readBackState.locked = 1;
    return 0;
}

int UnlockDrawScreenPixels() {
    READBACKSTATE& state = g_readBackState;
    if (state.locked == 0) return 0;
    if (state.lockedSurface != nullptr) SurfaceUnlockRect(state.lockedSurface);
    if (state.systemSurface != nullptr) ReleaseComObject(state.systemSurface);
    state.lockedSurface = nullptr;
    state.systemSurface = nullptr;
    state.locked = 0;
    return 0;
}

}  // namespace vorna
