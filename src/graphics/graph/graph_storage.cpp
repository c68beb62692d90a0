// Building a graph's storage for a size and the creation settings: the texture request, the tiles of a
// hardware source or the MEMIMG of a software one, and the graph's pieces of it.
#include <cstring>

#include "core/lifecycle/inactive_wait.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/graph/tile_layout.h"
#include "graphics/screen/screen_state.h"
#include "softrender/pixel/pixel_format.h"

namespace vorna {

namespace {

int ScreenColorBits() {
    // A screen whose colour bits are not yet known counts as 16-bit.
    return g_screenState.colorBits != 0 ? g_screenState.colorBits : 16;
}

int FullMipChainLength(int width, int height) {
    int levels = 1;
    // Each side is halved until it reaches 1. Example: 256x64 passes through 128x32, 64x16, 32x8,
    // 16x4, 8x2, 4x1, 2x1 and 1x1, which gives 9 levels.
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

int ChooseMipLevels(int mipLevels, const GRAPHCREATESETTINGS* settings, int width, int height) {
    // An explicit argument other than -1 wins. Otherwise the settings decide: -1 gives the full
    // chain, 0 gives one level, and any other count is used as it is.
    if (mipLevels != -1) return mipLevels;
    if (settings->mipLevels == -1) return FullMipChainLength(width, height);
    return settings->mipLevels == 0 ? 1 : settings->mipLevels;
}

void FillHardwareRequest(TEXFORMATREQUEST* request, const GRAPHCREATESETTINGS* settings, int alpha) {
    // Explicit colour bits in the settings win. Otherwise an image with alpha asks for 32 bits,
    // and the rest take the screen's depth, or 16 when that is unknown.
    const int bits = settings->colorBits != 0 ? settings->colorBits : (alpha == 1 ? 32 : ScreenColorBits());
    request->colorBits = static_cast<std::uint8_t>(bits);
    request->softwareImage = request->floatChannels = 0;
    request->channelCount = request->bitsPerChannel = 0;
    // A request with an alpha channel needs no alpha-test format.
    if (request->alphaChannel != 0) request->alphaTest = 0;
    // Blend graphs are forced to 32 bits with alpha and can be neither a target nor alpha-tested.
    // Only a target that is not a blend graph takes the target channel settings.
    if (request->blendGraphImage != 0) {
        request->colorBits = 32;
        request->alphaChannel = 1;
        request->renderTarget = request->alphaTest = 0;
    } else if (request->renderTarget != 0) {
        request->channelCount = static_cast<std::uint8_t>(settings->targetChannelCount);
        request->bitsPerChannel = static_cast<std::uint8_t>(settings->targetBitsPerChannel);
        request->floatChannels = static_cast<std::uint8_t>(settings->targetFloat);
    }
}

void FillSoftwareRequest(TEXFORMATREQUEST* request, const GRAPHCREATESETTINGS* settings, int palette) {
    // A software image never uses DXT compression, mip levels or the managed pool, and its depth
    // is the settings' or the screen's.
    request->dxtKind = 0;
    request->colorBits =
        static_cast<std::uint8_t>(settings->colorBits != 0 ? settings->colorBits : ScreenColorBits());
    request->softwareImage = 1;
    request->floatChannels = request->channelCount = request->bitsPerChannel = 0;
    request->paletteImage = static_cast<std::uint8_t>(palette);
    request->managedPool = request->mipLevels = request->alphaTest = 0;
    // Every software graph that is not a blend graph is marked as a render target, whatever the
    // settings say.
    if (request->blendGraphImage == 0) request->renderTarget = 1;
}

// No half-built graph remains: the handle goes, unless a background job is building it (that job cannot
// wait for itself; it deletes the handle once it has ended).
int FailStorage(int graph, const char* message) {
    if (message != nullptr) WriteLogText(message);
    // IsGraphLoading gives 1 only for a graph with pending loads; both 0 and -1 lead to the handle
    // being removed.
    if (IsGraphLoading(graph) != 1) RemoveGraphHandle(graph);
    return -1;
}

GRAPHSOURCE* AllocateSource(int tileCount) {
    // One zeroed allocation holds the header and tileCount tile records right after it. With no
    // tiles, the tiles pointer stays null.
    const std::size_t bytes =
        sizeof(GRAPHSOURCE) + sizeof(GRAPHSOURCETILE) * static_cast<std::size_t>(tileCount);
    auto* source = static_cast<GRAPHSOURCE*>(AllocTrackedMemoryZeroed(bytes, "", __LINE__));
    if (source != nullptr && tileCount > 0) source->tiles = reinterpret_cast<GRAPHSOURCETILE*>(source + 1);
    return source;
}

void FillSourceTiles(GRAPHSOURCE* source, const TILEPLAN& plan) {
    // Only the placement is copied; the device object pointers stay null, from the zeroed
    // allocation, until CreateGraphSourceTextures fills them.
    source->tileCount = plan.count;
    for (int i = 0; i < plan.count; ++i) {
        const TILEPLACE& place = plan.tiles[i];
        GRAPHSOURCETILE& tile = source->tiles[i];
        tile.x = place.x;
        tile.y = place.y;
        tile.usedWidth = place.usedWidth;
        tile.usedHeight = place.usedHeight;
        tile.textureWidth = place.textureWidth;
        tile.textureHeight = place.textureHeight;
    }
}

// The software image in the graph's pixel format: an 8-bit channel for blend graphs, else the screen's
// family with the request's palette and alpha.
int MakeSoftwareImage(GRAPHSOURCE* source, const GRAPHCREATESETTINGS* settings, int width, int height) {
    const TEXFORMATREQUEST& request = source->request;
    // A blend graph keeps formatIndex at 0 from the zeroed allocation and gets an 8-bit
    // single-channel image.
    if (request.blendGraphImage != 0) {
        if (CreateMemImg(&source->image, width, height, -1, 0, MEMIMG_CHANNEL8, 0, 0, 1, nullptr) == 0)
            return 0;
        WriteLogText("ブレンド画像用メモリイメージの作成に失敗しました\n");
        return -1;
    }
    // Any colour depth other than 16 uses the 32-bit formats.
    const bool is16 = request.colorBits == 16;
    if (is16) {
        source->formatIndex = request.alphaChannel != 0 ? SOFTFMT_ALPHA16 : SOFTFMT_PLAIN16;
    } else {
        source->formatIndex = request.alphaChannel != 0 ? SOFTFMT_ALPHA32 : SOFTFMT_PLAIN32;
    }
    const int format = is16 ? MEMIMG_RGB565 : MEMIMG_XRGB8888;
    // A palette image keeps 0xFFFF as its key. Any other image encodes the settings' transparent
    // colour in its pixel format, with alpha 255; for example, 0x00FF00 splits into r 0, g 255 and
    // b 0.
    std::uint32_t key = 0xFFFF;
    if (request.paletteImage == 0) {
        const PIXELFORMAT* pixel = GetMemImgPixelFormat(format, request.alphaChannel, 0);
        const std::uint32_t rgb = static_cast<std::uint32_t>(settings->transparentColor);
        key = EncodePixelColor(pixel, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
    }
    if (CreateMemImg(&source->image, width, height, -1, key, format, request.paletteImage,
                     request.alphaChannel, 1, nullptr) == 0) {
        return 0;
    }
    WriteLogText("メモリイメージの作成に失敗しました\n");
    return -1;
}

}  // namespace

int BuildTexFormatRequest(int mipLevels, TEXFORMATREQUEST* request, const GRAPHCREATESETTINGS* settings,
                          int width, int height, int alpha, int palette, int dxtKind) {
    // The request is cleared first, so any field the branches below leave alone stays 0.
    std::memset(request, 0, sizeof(*request));
    // Hardware follows the screen state, not the settings.
    request->hardware = static_cast<std::uint8_t>(g_screenState.hardware != 0 ? 1 : 0);
    request->managedPool = static_cast<std::uint8_t>(settings->managedPool);
    request->dxtKind = static_cast<std::uint8_t>(dxtKind);
    int levels = ChooseMipLevels(mipLevels, settings, width, height);
    // The renderTarget setting counts only when it equals exactly 1. A target ignores the alpha
    // argument and the blend and alpha-test settings, keeps one mip level, and takes its alpha
    // from targetAlpha.
    if (settings->renderTarget == 1) {
        request->renderTarget = 1;
        request->alphaChannel = static_cast<std::uint8_t>(settings->targetAlpha);
        request->alphaTest = request->blendGraphImage = request->managedPool = 0;
        levels = 1;
        request->multiSampleCount = static_cast<std::uint8_t>(settings->multiSampleCount);
        request->multiSampleQuality = static_cast<std::uint8_t>(settings->multiSampleQuality);
    } else {
        request->alphaChannel = static_cast<std::uint8_t>(alpha);
        request->alphaTest = static_cast<std::uint8_t>(settings->alphaTestFormat);
        request->blendGraphImage = static_cast<std::uint8_t>(settings->blendGraphImage);
    }
    // FillSoftwareRequest clears this again, so only hardware requests keep a mip count.
    request->mipLevels = static_cast<std::uint8_t>(levels);
    if (request->hardware != 0) {
        FillHardwareRequest(request, settings, alpha);
    } else {
        FillSoftwareRequest(request, settings, palette);
    }
    return 0;
}

int AllocateGraphStorage(const GRAPHCREATESETTINGS* settings, int graph, int width, int height,
                         int /*ignored*/, int alpha, int palette, int dxtKind, int mipLevels,
                         int acceptLoading) {
    // The entry must exist, with loading accepted. An invalid graph returns -1 here without
    // anything being removed.
    if (GetGraphEntry(graph, 1) == nullptr) return -1;
    TEXFORMATREQUEST request{};
    BuildTexFormatRequest(mipLevels, &request, settings, width, height, alpha, palette, dxtKind);
    const bool hardware = request.hardware != 0;
    // Sizes and tile counts are settled before anything is allocated or written.
    TILEPLAN plan{};
    // Sizes are checked after the request is built and before any allocation; a zero or negative
    // side removes the handle through FailStorage.
    if (width <= 0 || height <= 0) return FailStorage(graph, "グラフィックのサイズが不正です\n");
    // Only hardware storage is split into tiles, and the plan fails when the tile count would
    // exceed its limit.
    if (hardware &&
        PlanTextureTiles(width, height, settings->maxTileSize, request.renderTarget, &plan) != 0) {
        return FailStorage(graph, "グラフィックのテクスチャ分割数が限界を超えています\n");
    }
    // A software source gets no tile records.
    GRAPHSOURCE* source = AllocateSource(hardware ? plan.count : 0);
    if (source == nullptr) {
        return FailStorage(graph, "グラフィックのオリジナル画像データ保存用メモリの確保に失敗しました\n");
    }
    source->request = request;
    source->transparentColor = static_cast<std::uint32_t>(settings->transparentColor);
    source->width = width;
    source->height = height;
    // The graph holds the source's first share. Derived graphs add their own shares, and
    // ReleaseSourceShare frees the source when the last one goes.
    source->refCount = 1;
    GRAPHRECORD* entry = GetGraphEntry(graph, 1);
    entry->source = source;
    entry->sourceX = entry->sourceY = 0;
    entry->width = width;
    entry->height = height;
    if (hardware) {
        // CreateGraphSourceTextures uses this index to pick an entry of the device's texture
        // formats.
        source->formatIndex = ChooseTexFormatIndex(&request);
        source->mipLevels = request.mipLevels;
        FillSourceTiles(source, plan);
        // A depth surface is requested only for render targets whose settings ask for one.
        if (request.renderTarget != 0 && settings->targetDepthSurface != 0) source->depthSurfaceFlag = 1;
        // acceptLoading is passed as fromWorker, so device calls from a job go through the main
        // thread. On failure the source stays attached to the entry.
        if (CreateGraphSourceTextures(source, acceptLoading) != 0) return FailStorage(graph, nullptr);
    } else if (MakeSoftwareImage(source, settings, width, height) != 0) {
        return FailStorage(graph, nullptr);
    }
    // The graph's own tiles over the source are built last, once the source exists.
    return BuildGraphTiles(graph, acceptLoading);
}

int AllocateGraphStorageForImage(const GRAPHCREATESETTINGS* settings, int graph, const PIXELIMAGE* image,
                                 const PIXELIMAGE* alphaImage, int ignored, int acceptLoading) {
    // Without a set-up screen, and below for an alpha image of a different size, -1 is returned
    // without the handle being removed.
    if (g_screenState.initialised == 0) return -1;
    // A caller outside a background job waits while the window is inactive.
    if (acceptLoading == 0) WaitIfWindowInactive();
    if (alphaImage != nullptr && (alphaImage->width != image->width || alphaImage->height != image->height)) {
        return -1;
    }
    // The image counts as having alpha when a separate alpha image is given or its format has
    // alpha. A one-byte format without alpha is treated as a palette image.
    const int alpha = alphaImage != nullptr || HasAlpha(image->format) ? 1 : 0;
    const int palette = image->format.bytesPerPixel == 1 && alpha == 0 ? 1 : 0;
    // An image without mip levels passes -1, so ChooseMipLevels falls back to the settings.
    const int mips = image->mipLevels > 0 ? image->mipLevels : -1;
    return AllocateGraphStorage(settings, graph, image->width, image->height, ignored, alpha, palette,
                                image->format.kind, mips, acceptLoading);
}

int ReleaseGraphSourceTextures(GRAPHSOURCE* source) {
    // Software sources own no device objects. Each tile releases its surfaces before its texture.
    if (IsHardwareSource(source) == 0) return 0;
    for (int i = 0; i < source->tileCount; ++i) {
        GRAPHSOURCETILE& tile = source->tiles[i];
        plat::Unknown* objects[] = {tile.surface, tile.multiSampleSurface, tile.depthSurface, tile.texture};
        for (plat::Unknown* object : objects) {
            if (object != nullptr) ReleaseComObject(object);
        }
        // The pointers are cleared so that MakeTileObjects sees them as missing and makes them
        // again on the next call.
        tile.surface = tile.multiSampleSurface = tile.depthSurface = nullptr;
        tile.texture = nullptr;
    }
    return 0;
}

}  // namespace vorna
