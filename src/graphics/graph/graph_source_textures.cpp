// The device objects of a hardware source: per tile its texture and level-0 surface, and for render
// targets the multisample and depth surfaces. Made through the main-thread forms so that a background
// job may build storage.
#include "core/log/log.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/graph/graph_record.h"

namespace vorna {

namespace {

int MakeTargetSurfaces(GRAPHSOURCE* source, GRAPHSOURCETILE* tile, plat::D3DFORMAT format, int fromWorker) {
    // The multisample settings are narrowed to what the device supports for this format and
    // written back to the source's request, so later tiles start from the supported values.
    int count = source->request.multiSampleCount;
    int quality = source->request.multiSampleQuality;
    if (count != 0) {
        FindSupportedMultiSampleViaMainThread(format, &count, &quality, 0, fromWorker);
        source->request.multiSampleCount = static_cast<std::uint8_t>(count);
        source->request.multiSampleQuality = static_cast<std::uint8_t>(quality);
    }
    const auto w = static_cast<std::uint32_t>(tile->textureWidth);
    const auto h = static_cast<std::uint32_t>(tile->textureHeight);
    // The surface is created only when multisampling is on and the tile has none yet, so a
    // repeated call makes only what is missing.
    if (count != 0 && tile->multiSampleSurface == nullptr &&
        CreateRenderTargetViaMainThread(w, h, format, count, quality, 0, &tile->multiSampleSurface, nullptr,
                                        fromWorker) != 0) {
        WriteLogText("書き込み専用サーフェスの作成に失敗しました\n");
        return -1;
    }
    // The tile gets its own depth surface when its multisample use differs from the device's, or
    // when the source asked for one. Examples are a target without multisampling on a multisampled
    // device, or the reverse.
    const bool ownDepth =
        (count != 0) != (g_deviceState.multiSampleCount != 0) || source->depthSurfaceFlag != 0;
    // Otherwise, any depth surface left over is released and the tile keeps none of its own.
    if (!ownDepth) {
        if (tile->depthSurface != nullptr) ReleaseComObjectViaMainThread(tile->depthSurface, fromWorker);
        tile->depthSurface = nullptr;
        return 0;
    }
    // The depth surface is D16, with the same sample count and quality as the colour surface.
    if (tile->depthSurface == nullptr &&
        CreateDepthStencilViaMainThread(w, h, plat::D3DFMT_D16, count, quality, 0, &tile->depthSurface,
                                        nullptr, fromWorker) != 0) {
        WriteLogText("書き込み専用マルチサンプル深度サーフェスの作成に失敗しました\n");
        return -1;
    }
    return 0;
}

int MakeTileObjects(GRAPHSOURCE* source, GRAPHSOURCETILE* tile, plat::D3DFORMAT format, int fromWorker) {
    const bool target = source->request.renderTarget != 0;
    // Target surfaces are made before the texture, so a failure there leaves the texture unmade.
    if (target && MakeTargetSurfaces(source, tile, format, fromWorker) != 0) return -1;
    if (tile->texture == nullptr) {
        // Render targets always use the default pool; only textures that are not targets honour
        // managedPool.
        const plat::D3DPOOL pool =
            source->request.managedPool != 0 && !target ? plat::D3DPOOL_MANAGED : plat::D3DPOOL_DEFAULT;
        if (CreateTextureViaMainThread(static_cast<std::uint32_t>(tile->textureWidth),
                                       static_cast<std::uint32_t>(tile->textureHeight),
                                       static_cast<std::uint32_t>(source->mipLevels),
                                       target ? plat::D3DUSAGE_RENDERTARGET : 0, format, pool, &tile->texture,
                                       nullptr, fromWorker) != 0) {
            WriteLogText("テクスチャの作成に失敗しました\n");
            return -1;
        }
    }
    if (tile->surface == nullptr) {
        if (GetSurfaceLevelViaMainThread(tile->texture, 0, &tile->surface, fromWorker) != 0) {
            WriteLogText("テクスチャのサーフェスアドレスの取得に失敗しました\n");
            return -1;
        }
        // Only a surface fetched just now for a render target is cleared to colour 0; a surface
        // that already existed keeps its contents.
        if (target) ColorFillViaMainThread(tile->surface, nullptr, 0, fromWorker);
    }
    return 0;
}

}  // namespace

int CreateGraphSourceTextures(GRAPHSOURCE* source, int fromWorker) {
    // The device check comes first, so without a device even a software source gets -1.
    if (DeviceExists() == 0) return -1;
    if (IsHardwareSource(source) == 0) return 0;
    // formatIndex selects the device's texture format; a 0 there means the device has no format
    // for this request.
    const plat::D3DFORMAT format = g_deviceState.textureFormats[source->formatIndex];
    if (format == 0) {
        WriteLogText("指定のフォーマットで作成できるテクスチャフォーマットがありませんでした\n");
        return -1;
    }
    // With a Direct3D9Ex device, managedPool is cleared on the source itself, so every tile uses
    // the default pool.
    if (g_deviceState.direct3dEx != nullptr) source->request.managedPool = 0;
    // The loop stops at the first failing tile. Tiles made before it keep their objects, and
    // ReleaseGraphSourceTextures releases whatever non-null objects a tile holds.
    for (int i = 0; i < source->tileCount; ++i) {
        if (MakeTileObjects(source, &source->tiles[i], format, fromWorker) != 0) return -1;
    }
    return 0;
}

}  // namespace vorna
