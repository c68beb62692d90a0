// TransferPixelsToGraph: every pixel that reaches a graph goes through here.
#include "graphics/transfer/pixel_transfer.h"

#include <algorithm>
#include <cstring>

#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/graph/graph_record.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transfer/texture_write.h"
#include "platform/os/thread.h"

namespace vorna {

namespace {

// A transfer's images with DXT data decoded into copies the transfer owns.
struct TRANSFERIMAGES {
    // Point at the transfer's own images, or at decodedColor/decodedAlpha once PrepareImages has
    // decoded them; the copies' pixels stay null otherwise because the struct is value-initialised
    // by its user.
    const PIXELIMAGE* color;
    const PIXELIMAGE* alpha;
    PIXELIMAGE decodedColor;
    PIXELIMAGE decodedAlpha;
};

// Copies the header, allocates ComputePixelImageSize bytes, copies the compressed pixels and
// decodes them in place; the caller frees copy->pixels through FreeImages whichever step failed.
int DecodeCopy(const PIXELIMAGE* image, PIXELIMAGE* copy) {
    *copy = *image;
    const std::int64_t bytes = ComputePixelImageSize(image);
    copy->pixels = AllocTrackedMemory(static_cast<std::size_t>(bytes), "", __LINE__);
    if (copy->pixels == nullptr) return -1;
    std::memcpy(copy->pixels, image->pixels, static_cast<std::size_t>(bytes));
    return DecodeDxtPixelImage(copy);
}

// The DXT kind the storage's textures hold: that of the device format the survey gave its index. A DXT
// request on a device without DXT formats was given a plain format, which takes decoded pixels.
int KeptDxtKind(const GRAPHSOURCE* source) {
    // A software source stores plain pixels, so every DXT image is decoded for it.
    if (IsHardwareSource(source) == 0) return PIXELKIND_PLAIN;
    return GetDxtKindForD3DFormat(g_deviceState.textureFormats[source->formatIndex]);
}

// DXT images are decoded unless the storage keeps the same DXT kind.
int PrepareImages(const PIXELTRANSFER& transfer, const GRAPHSOURCE* source, TRANSFERIMAGES* images) {
    images->color = transfer.image;
    images->alpha = transfer.alphaImage;
    const int keptKind = KeptDxtKind(source);
    // Both images go through one loop; replacing a slot makes every later step read the decoded
    // copy instead of the transfer's image.
    const PIXELIMAGE** slots[] = {&images->color, &images->alpha};
    PIXELIMAGE* copies[] = {&images->decodedColor, &images->decodedAlpha};
    for (int i = 0; i < 2; ++i) {
        const PIXELIMAGE* image = *slots[i];
        // Null images, non-DXT images and DXT images of the kind the storage keeps are passed on
        // unchanged, so matching compressed blocks reach the texture as they are.
        if (image == nullptr || !IsDxtKind(image->format) || image->format.kind == keptKind) continue;
        // A copy already decoded for the colour image is still freed, because
        // TransferPixelsToGraph calls FreeImages on every path after this.
        if (DecodeCopy(image, copies[i]) != 0) {
            WriteLogText("標準イメージ用のメモリ確保に失敗しました\n");
            return -1;
        }
        *slots[i] = copies[i];
    }
    return 0;
}

void FreeImages(TRANSFERIMAGES* images) {
    FreeTrackedMemory(images->decodedColor.pixels);
    FreeTrackedMemory(images->decodedAlpha.pixels);
}

// The source rectangle cut to the image (and the alpha image), the destination moved with its top-left.
bool ClipToImage(const PIXELTRANSFER& transfer, INTRECT* rect, int* destX, int* destY) {
    *rect = transfer.sourceRect;
    // The usable area is the smaller of the colour and alpha images in each direction.
    int width = transfer.image->width;
    int height = transfer.image->height;
    if (transfer.alphaImage != nullptr) {
        width = std::min(width, transfer.alphaImage->width);
        height = std::min(height, transfer.alphaImage->height);
    }
    *destX = transfer.destX;
    *destY = transfer.destY;
    // Clipping the top-left moves the destination by the same amount: sourceRect {-5, -3, 40, 30}
    // into a 32x32 image with dest (0, 0) becomes {0, 0, 32, 30} at dest (5, 3).
    if (rect->left < 0) {
        *destX -= rect->left;
        rect->left = 0;
    }
    if (rect->top < 0) {
        *destY -= rect->top;
        rect->top = 0;
    }
    rect->right = std::min(rect->right, width);
    rect->bottom = std::min(rect->bottom, height);
    // False means nothing is left to write, which the caller treats as success.
    return rect->right > rect->left && rect->bottom > rect->top;
}

// A palette image is keyed by index: the first entry of the storage's transparent colour (0xRRGGBB),
// compared in the palette's own pixel form, or entry 0 when none has it.
void PickPaletteTransparentIndex(MEMIMGBASE* base, std::uint32_t transparentColor) {
    // Only palette images are touched; afterwards transparentColor holds a palette index rather
    // than a colour.
    if (base == nullptr || base->hasPalette == 0 || base->palette == nullptr) return;
    int index = 0;
    if (base->format == MEMIMG_XRGB8888) {
        const auto* table = static_cast<const std::uint32_t*>(base->palette);
        // Only the low 24 bits are compared, so the palette's top byte is ignored.
        const std::uint32_t key = transparentColor & 0xFFFFFFu;
        while (index < kPaletteEntryCount && (table[index] & 0xFFFFFFu) != key) ++index;
    } else {
        const auto* table = static_cast<const std::uint16_t*>(base->palette);
        // Packs 0xRRGGBB into 5-6-5: 0xFF8040 gives red 0xF800, green 0x0400 and blue 0x0008, key
        // 0xFC08; every palette not in MEMIMG_XRGB8888 is read as 16-bit entries.
        const auto key =
            static_cast<std::uint16_t>((transparentColor >> 8 & 0xF800u) | (transparentColor >> 5 & 0x07E0u) |
                                       (transparentColor >> 3 & 0x001Fu));
        while (index < kPaletteEntryCount && table[index] != key) ++index;
    }
    base->transparentColor = static_cast<std::uint32_t>(index < kPaletteEntryCount ? index : 0);
}

int TransferToMemImg(GRAPHRECORD* graph, const PIXELTRANSFER& transfer, const TRANSFERIMAGES& images,
                     const INTRECT& rect, int destX, int destY) {
    // A whole-storage transfer writes the source's image, any other the graph's own view, so
    // destX/destY are relative to that target.
    MEMIMG* target = transfer.wholeStorage != 0 ? &graph->source->image : &graph->view;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int srcX = rect.left;
    int srcY = rect.top;
    // A negative destination skips source pixels: destX -4 with width 10 from srcX 2 becomes srcX
    // 6, width 6, destX 0.
    if (destX < 0) {
        srcX -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0) {
        srcY -= destY;
        height += destY;
        destY = 0;
    }
    // Clipped to the target's right and bottom; nothing left to copy still counts as success.
    width = std::min(width, target->width - destX);
    height = std::min(height, target->height - destY);
    if (width <= 0 || height <= 0) return 0;
    CopyPixelImageToMemImg(images.color, images.alpha, target, srcX, srcY, width, height, destX, destY,
                           transfer.colorKey);
    if (graph->source->request.paletteImage != 0)
        PickPaletteTransparentIndex(target->base, graph->source->transparentColor);
    return 0;
}

// One piece of the walk: a rectangle of a source tile (in texels) and where it sits in the destination.
struct TILEAREA {
    // The source tile whose texture receives this piece.
    GRAPHSOURCETILE* tile;
    int destLeft;  // in destination coordinates
    int destTop;
    int width;
    int height;
    int texelLeft;  // where destLeft lands inside the texture
    int texelTop;
};

// State shared by every area of one transfer: the clipped image rectangle, where its top-left
// lands, the prepared images and the texture's pixel format.
struct WALK {
    GRAPHRECORD* graph;
    const PIXELTRANSFER* transfer;
    const TRANSFERIMAGES* images;
    INTRECT rect;
    int destX;
    int destY;
    const PIXELFORMAT* format;
};

// Counts staging slots in use and lent out that match the tile's texture size, the source's level
// count and format; the shape is fully lent once the count reaches kMaxLoansOfOneShape.
bool AllLoansOfShapeBusy(const GRAPHSOURCE* source, const GRAPHSOURCETILE* tile) {
    int busy = 0;
    for (const MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) {
        if (slot.used != 0 && slot.busy != 0 && slot.width == tile->textureWidth &&
            slot.height == tile->textureHeight && slot.levels == source->mipLevels &&
            slot.formatIndex == source->formatIndex) {
            ++busy;
        }
    }
    return busy >= kMaxLoansOfOneShape;
}

// A staging texture of the tile's texture size and the source's levels and format.
int AcquireTileMemoryTexture(const GRAPHSOURCETILE* tile, int fromWorker, const GRAPHSOURCE* source) {
    return AcquireMemoryTexture(tile->textureWidth, tile->textureHeight, source->mipLevels,
                                source->formatIndex, fromWorker);
}

// Waits while every staging texture of the shape is lent out; a texture that cannot be made fails at once
// instead of being waited for forever.
int AcquireStaging(GRAPHSOURCE* source, GRAPHSOURCETILE* tile, int fromWorker) {
    for (;;) {
        const int slot = AcquireTileMemoryTexture(tile, fromWorker, source);
        if (slot >= 0) return slot;
        // A failure while some loan of the shape is still free cannot be cured by waiting, so it
        // fails now.
        if (!AllLoansOfShapeBusy(source, tile)) return -1;
        // The main thread pumps window messages while waiting (nonzero ends the wait), a worker
        // only checks whether the program is quitting; each retry waits one millisecond.
        const int quitting = fromWorker == 0 ? PumpWindowMessages() : (IsQuitting() != 0 ? -1 : 0);
        if (quitting != 0) return -1;
        plat::SleepMilliseconds(1);
    }
}

// A render target cannot be locked: the rectangle is converted into a system-memory surface and copied
// onto the tile's surfaces by the device.
int WriteTargetArea(const TEXTUREWRITE& write, GRAPHSOURCETILE* tile, int formatIndex) {
    // The staging surface is exactly the rectangle's size, so the conversion writes from its
    // top-left.
    const INTRECT& rect = write.tileRect;
    const auto width = static_cast<std::uint32_t>(rect.right - rect.left);
    const auto height = static_cast<std::uint32_t>(rect.bottom - rect.top);
    plat::Direct3DSurface9* staging = nullptr;
    if (CreateOffscreenSurfaceViaMainThread(width, height, g_deviceState.textureFormats[formatIndex],
                                            plat::D3DPOOL_SYSTEMMEM, &staging, nullptr,
                                            write.fromWorker) != 0) {
        WriteLogText("画像転送用のシステムメモリテクスチャの作成に失敗しました\n");
        return -1;
    }
    plat::D3DLOCKED_RECT locked{};
    int result =
        LockSurfaceViaMainThread(staging, &locked, nullptr, plat::D3DLOCK_NOSYSLOCK, write.fromWorker);
    if (result == 0) {
        ConvertImageRect(write, locked.pBits, locked.Pitch);
        UnlockSurfaceViaMainThread(staging, write.fromWorker);
        const plat::Point at{rect.left, rect.top};
        // The device copies the staging surface to the rectangle's top-left on the tile's surface,
        // and on its multisample surface too when one exists, so both hold the same pixels.
        result = UpdateSurfaceViaMainThread(staging, nullptr, tile->surface, &at, write.fromWorker);
        if (result == 0 && tile->multiSampleSurface != nullptr) {
            result =
                UpdateSurfaceViaMainThread(staging, nullptr, tile->multiSampleSurface, &at, write.fromWorker);
        }
        if (result != 0) WriteLogText("描画可能テクスチャへの画像の転送に失敗しました\n");
    }
    // The staging surface is released on every path after it was made, including a failed lock.
    ReleaseComObjectViaMainThread(staging, write.fromWorker);
    return result != 0 ? -1 : 0;
}

int WriteArea(const WALK& walk, const TILEAREA& area) {
    GRAPHSOURCE* source = walk.graph->source;
    const PIXELTRANSFER& transfer = *walk.transfer;
    // The overlap of this area with the walk's destination rectangle: an area at 256 of width 256
    // against destX 100 and a 300-wide rectangle gives 256 to 400.
    const int left = std::max(area.destLeft, walk.destX);
    const int top = std::max(area.destTop, walk.destY);
    const int right = std::min(area.destLeft + area.width, walk.destX + walk.rect.right - walk.rect.left);
    const int bottom = std::min(area.destTop + area.height, walk.destY + walk.rect.bottom - walk.rect.top);
    if (right <= left || bottom <= top) return 0;
    TEXTUREWRITE write{};
    write.texture = area.tile->texture;
    write.textureWidth = area.tile->textureWidth;
    write.textureHeight = area.tile->textureHeight;
    write.usedWidth = area.tile->usedWidth;
    write.usedHeight = area.tile->usedHeight;
    write.mipLevels = source->mipLevels;
    // The overlap in texels of this tile, offset by where the area's left edge sits in the
    // texture.
    const int texelX = area.texelLeft + left - area.destLeft;
    const int texelY = area.texelTop + top - area.destTop;
    write.tileRect = INTRECT{texelX, texelY, texelX + right - left, texelY + bottom - top};
    // The same overlap in image coordinates: with the numbers above, 156 pixels right of the
    // rectangle's left edge.
    const int imageX = walk.rect.left + left - walk.destX;
    const int imageY = walk.rect.top + top - walk.destY;
    write.imageRect = INTRECT{imageX, imageY, imageX + right - left, imageY + bottom - top};
    write.image = walk.images->color;
    write.alphaImage = walk.images->alpha;
    write.textureFormat = walk.format;
    write.transparentColor = source->transparentColor;
    write.blendGraph = transfer.blendGraph;
    write.colorKey = transfer.colorKey;
    write.fromWorker = transfer.fromWorker;
    // Render-target storages skip staging and mip building and go through a system-memory surface
    // instead.
    if (source->request.renderTarget != 0) return WriteTargetArea(write, area.tile, source->formatIndex);
    const bool managed = source->request.managedPool != 0;
    int slot = -1;
    // A managed texture is written directly; any other is written into a borrowed staging texture
    // of the same shape, then copied onto the tile's texture by the device, and the loan is
    // returned whether or not the write succeeded.
    if (!managed) {
        slot = AcquireStaging(source, area.tile, transfer.fromWorker);
        if (slot < 0) return -1;
        write.texture = g_memoryTextures.slots[slot].texture;
    }
    const int result =
        source->mipLevels < 2 ? UploadImageToTextureRect(write) : UploadImageToMipTexture(write);
    if (slot >= 0) {
        if (result == 0) UpdateTextureViaMainThread(write.texture, area.tile->texture, transfer.fromWorker);
        ReleaseMemoryTexture(slot, transfer.fromWorker);
    }
    return result;
}

int WalkTiles(const WALK& walk) {
    GRAPHRECORD* graph = walk.graph;
    // A whole-storage transfer covers each source tile's used area at the tile's place, from texel
    // (0, 0); otherwise the graph's own pieces are used with their u, v offsets. The first failing
    // area stops the walk, leaving earlier tiles written.
    if (walk.transfer->wholeStorage != 0) {
        for (int i = 0; i < graph->source->tileCount; ++i) {
            GRAPHSOURCETILE* tile = &graph->source->tiles[i];
            if (WriteArea(walk, TILEAREA{tile, tile->x, tile->y, tile->usedWidth, tile->usedHeight, 0, 0}) !=
                0) {
                return -1;
            }
        }
        return 0;
    }
    for (int i = 0; i < graph->tileCount; ++i) {
        const GRAPHTILE& piece = graph->tiles[i];
        if (WriteArea(walk, TILEAREA{piece.sourceTile, piece.x, piece.y, piece.width, piece.height, piece.u,
                                     piece.v}) != 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace

int TransferPixelsToGraph(const PIXELTRANSFER& transfer) {
    if (g_screenState.initialised == 0 || transfer.image == nullptr) return -1;
    GRAPHRECORD* graph = GetGraphEntry(transfer.graph, transfer.fromWorker);
    if (graph == nullptr || graph->source == nullptr) return -1;
    // Queued vertices are flushed before clipping, so even a transfer that writes nothing flushes
    // them.
    FlushVertexBatch(transfer.fromWorker);
    WALK walk{graph, &transfer, nullptr, {}, 0, 0, nullptr};
    // A rectangle clipped to nothing returns success without preparing images.
    if (!ClipToImage(transfer, &walk.rect, &walk.destX, &walk.destY)) return 0;
    TRANSFERIMAGES images{};
    walk.images = &images;
    int result = PrepareImages(transfer, graph->source, &images);
    // Software sources copy into a MEMIMG; hardware sources need a device, and without one the
    // result stays 0 and nothing is written; an unknown texture format fails.
    if (result == 0 && IsHardwareSource(graph->source) == 0) {
        result = TransferToMemImg(graph, transfer, images, walk.rect, walk.destX, walk.destY);
    } else if (result == 0 && DeviceExists() != 0) {
        walk.format = GetPixelFormatForD3DFormat(g_deviceState.textureFormats[graph->source->formatIndex]);
        result = walk.format != nullptr ? WalkTiles(walk) : -1;
    }
    // Decoded copies are freed whatever the outcome.
    FreeImages(&images);
    return result;
}

}  // namespace vorna
