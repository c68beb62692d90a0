// The images one load works on, and their mirroring. Block-compressed images are decoded first, since a
// mirror turns whole pixels round and a compressed image has none; a caller's compressed image is decoded
// into a copy of the load's own, so that the caller's data stays as it was.
#include "graphics/load/load_images.h"

#include <cstring>

#include "core/log/log.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_format.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// kColorOnly is also what a bitmap or caller's-image load reports when it does have an alpha
// image, so a result of 1 does not mean that alphaInUse is null.
constexpr int kLoadFailed = -1;
constexpr int kColorAndAlpha = 0;
constexpr int kColorOnly = 1;

// A path wins over memory data when both are set, and the pair loader's 0 or 1 is passed on: 0
// marks both images as made here, 1 only the colour, so DropLoadImages frees exactly what this
// filled.
int LoadFromFileOrMemory(LOADIMAGES* images, const GRAPHLOADPARAMS* record) {
    const bool fromFile = record->path != nullptr;
    const int result =
        fromFile
            ? LoadImagePairWithParams(&record->imageParams, record->path, nullptr, 0, 0, nullptr, 0,
                                      ALPHASOURCE_FILE, &images->color, &images->alpha, 0)
            : LoadImagePairWithParams(&record->imageParams, nullptr, record->memoryData, record->memorySize,
                                      1, record->alphaMemoryData, record->alphaMemorySize, ALPHASOURCE_MEMORY,
                                      &images->color, &images->alpha, 0);
    // On failure nothing is marked as made and colorInUse stays null, since MakeLoadImages zeroed
    // the record first, so dropping it frees nothing.
    if (result < 0) return kLoadFailed;
    images->colorInUse = &images->color;
    images->madeHere = LOADIMAGE_COLOR_MADE;
    if (result == kColorAndAlpha) {
        images->alphaInUse = &images->alpha;
        images->madeHere |= LOADIMAGE_ALPHA_MADE;
    }
    return result;
}

// A bitmap's image points at the caller's bits unless its conversion had to allocate pixels.
int LoadFromBitmaps(LOADIMAGES* images, const GRAPHLOADPARAMS* record) {
    const int color =
        ConvertDibToPixelImage(record->colorBitmapInfo, record->colorBitmapBits, &images->color, 0);
    if (color < 0) return kLoadFailed;
    if (color == 1) images->madeHere |= LOADIMAGE_COLOR_MADE;
    images->colorInUse = &images->color;
    // The alpha bitmap is optional; it is used only when both its info and its bits are given.
    if (record->alphaBitmapInfo != nullptr && record->alphaBitmapBits != nullptr) {
        const int alpha =
            ConvertDibToPixelImage(record->alphaBitmapInfo, record->alphaBitmapBits, &images->alpha, 0);
        // A failed alpha conversion undoes the colour one, so the failed load leaves nothing for
        // DropLoadImages to free or to mirror back.
        if (alpha < 0) {
            if ((images->madeHere & LOADIMAGE_COLOR_MADE) != 0) FreePixelImage(&images->color);
            images->madeHere = 0;
            images->colorInUse = nullptr;
            return kLoadFailed;
        }
        if (alpha == 1) images->madeHere |= LOADIMAGE_ALPHA_MADE;
        images->alphaInUse = &images->alpha;
    }
    return kColorOnly;
}

// The caller's compressed image decoded into the load's own image.
int DecodeIntoCopy(const PIXELIMAGE* source, PIXELIMAGE* copy) {
    // The copy takes the source's header and fresh pixels of the compressed size; a size of zero
    // or less, or no memory, leaves the copy zeroed and returns -1.
    const std::int64_t bytes = ComputePixelImageSize(source);
    *copy = *source;
    copy->pixels = bytes > 0 ? AllocImageMemory(static_cast<std::size_t>(bytes)) : nullptr;
    if (copy->pixels == nullptr) {
        *copy = PIXELIMAGE{};
        return -1;
    }
    std::memcpy(copy->pixels, source->pixels, static_cast<std::size_t>(bytes));
    // On a failed decode the copy's pixels are freed and -1 keeps MirrorImageInUse from marking
    // the copy as made or switching to it.
    if (DecodeDxtPixelImage(copy) != 0) {
        FreePixelImage(copy);
        return -1;
    }
    return 0;
}

// An owned compressed image is decoded in place; a borrowed one is decoded into own, and inUse
// moves there with its made bit set, so DropImage frees the copy instead of mirroring the caller's
// image back.
void MirrorImageInUse(LOADIMAGES* images, PIXELIMAGE** inUse, PIXELIMAGE* own, std::int32_t madeBit) {
    if (*inUse == nullptr) return;
    if (IsDxtKind((*inUse)->format)) {
        if ((images->madeHere & madeBit) != 0) {
            DecodeDxtPixelImage(*inUse);
        } else if (DecodeIntoCopy(*inUse, own) == 0) {
            images->madeHere |= madeBit;
            *inUse = own;
        }
    }
    MirrorPixelImageHorizontally(*inUse);
}

// An owned image is freed; a borrowed one that a mirror-1 load turned is mirrored a second time,
// which returns the caller's pixels to their first order.
void DropImage(LOADIMAGES* images, PIXELIMAGE* inUse, PIXELIMAGE* own, std::int32_t madeBit, int mirror) {
    if ((images->madeHere & madeBit) != 0) {
        FreePixelImage(own);
    } else if (inUse != nullptr && mirror == 1) {
        MirrorPixelImageHorizontally(inUse);
    }
}

}  // namespace

// Sources are tried in order: path or memory data, then the colour bitmap, then the caller's pixel
// images; the first one given is used, and with none the result stays -1.
int MakeLoadImages(LOADIMAGES* images, const GRAPHLOADPARAMS* record) {
    *images = LOADIMAGES{};
    images->result = kLoadFailed;
    if (record->path != nullptr || record->memoryData != nullptr) {
        images->result = LoadFromFileOrMemory(images, record);
    } else if (record->colorBitmapInfo != nullptr) {
        images->result = LoadFromBitmaps(images, record);
    } else if (record->colorImage != nullptr) {
        // The caller's images are only borrowed; a mirrored load turns them back when it is done.
        images->colorInUse = const_cast<PIXELIMAGE*>(record->colorImage);
        images->alphaInUse = const_cast<PIXELIMAGE*>(record->alphaImage);
        images->result = kColorOnly;
    }
    // Only a mirror value of exactly 1 mirrors; DropImage makes the same test, so the two stay
    // paired.
    if (images->result != kLoadFailed && record->mirror == 1) {
        MirrorImageInUse(images, &images->colorInUse, &images->color, LOADIMAGE_COLOR_MADE);
        MirrorImageInUse(images, &images->alphaInUse, &images->alpha, LOADIMAGE_ALPHA_MADE);
    }
    return images->result;
}

// It needs the record MakeLoadImages was given, since its mirror value decides whether borrowed
// images are turned back.
int DropLoadImages(LOADIMAGES* images, const GRAPHLOADPARAMS* record) {
    DropImage(images, images->colorInUse, &images->color, LOADIMAGE_COLOR_MADE, record->mirror);
    DropImage(images, images->alphaInUse, &images->alpha, LOADIMAGE_ALPHA_MADE, record->mirror);
    images->madeHere = 0;
    // Cleared so that a second drop neither frees nor mirrors anything.
    images->colorInUse = images->alphaInUse = nullptr;
    return 0;
}

int LogFailedFileLoad(const GRAPHLOADPARAMS* record) {
    if (record->path == nullptr) return -1;
    return WriteLogFormat("画像ファイル %s のロードに失敗しました", record->path);
}

int KeepLoadRestoreData(const GRAPHLOADPARAMS* record, const LOADIMAGES* images, int graph, int sourceGraph,
                        int inJob) {
    GRAPHRESTORESOURCE source{};
    source.path = record->path;
    source.memoryData = record->memoryData;
    source.memorySize = record->memorySize;
    source.alphaMemoryData = record->alphaMemoryData;
    source.alphaMemorySize = record->alphaMemorySize;
    // The images are recorded as mirrored and before DropLoadImages frees them or turns them back,
    // so this belongs between MakeLoadImages and DropLoadImages, as LoadGraphNow calls it.
    source.colorImage = images->colorInUse;
    source.alphaImage = images->alphaInUse;
    source.mirror = record->mirror;
    source.sourceGraph = sourceGraph;
    // The noRestoreData flag passed is the one captured with the load's settings, not one read
    // when the data is stored.
    return StoreGraphRestoreData(&record->noRestoreData, graph, source, inJob);
}

}  // namespace vorna
