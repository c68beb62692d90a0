/*
 * Runs one filter or blend on the CPU. RunSoftFilterPass reads the gradient map table when it is
 * needed, then picks the result size and whether the destination starts as the destination graph's
 * pixels. PrepareSoftFilterImages then reads the images, and ComputeSoftFilter dispatches to the
 * type's software form. FinishSoftFilterImages writes the result, and every image lives in the
 * FILTERINFO record between these calls.
 */
#include "graphics/filter/soft_filter_pass.h"

#include "graphics/draw/graph_read_back.h"
#include "graphics/filter/soft_filter_images.h"
#include "graphics/filter/soft_forms.h"

namespace vorna {

namespace {

constexpr int kNewImage = 1;
constexpr int kDestImage = 0;
constexpr int kSourceSize = -1;

int ReadGradientTable(const FILTERPARAMS& params, GRADIENTTABLE* table) {
    PIXELIMAGE map{};
    if (ReadGraphToPixelImage(params.mapGraph, &map, nullptr) != 0) return -1;
    // The map image is only needed to build the table and is freed right after.
    BuildGradientTable(map, params.mapReverse, table);
    FreePixelImage(&map);
    return 0;
}

int ComputeFilter(FILTERINFO* info, const FILTERPARAMS& params, const GRADIENTTABLE& gradient) {
    const PIXELIMAGE& source = info->sourceImage;
    PIXELIMAGE* dest = &info->destImage;
    switch (info->type) {
        case FILTER_MONO:
            SoftMonochrome(params, source, dest);
            return 0;
        case FILTER_GAUSS:
            // The blur is the one form here that can fail, over its temporary image; unknown types
            // return -1.
            return SoftGaussianBlur(params, source, dest);
        case FILTER_DOWN_SCALE:
            SoftDownScale(params, source, dest);
            return 0;
        case FILTER_BRIGHT_CLIP:
            SoftBrightClip(params, source, dest);
            return 0;
        case FILTER_HSB:
            SoftHueSaturation(params, source, dest);
            return 0;
        case FILTER_INVERT:
            SoftInvert(source, dest);
            return 0;
        case FILTER_LEVEL:
            SoftLevels(params, source, dest);
            return 0;
        case FILTER_TWO_COLOR:
            SoftTwoColors(params, source, dest);
            return 0;
        case FILTER_GRADIENT_MAP:
            SoftGradientMap(gradient, source, dest);
            return 0;
        case FILTER_PREMUL_ALPHA:
            SoftPremultiplyAlpha(source, dest);
            return 0;
        default:
            return -1;
    }
}

}  // namespace

int ComputeSoftFilter(FILTERINFO* info, const FILTERPARAMS& params, const GRADIENTTABLE& gradient) {
    if (info->isBlend == 0) return ComputeFilter(info, params, gradient);
    if (info->type == BLEND_RGBA_MIX) {
        SoftChannelMix(params.mix, info->sourceImage, info->blendImage, &info->destImage);
    } else {
        SoftBlendByType(info->type, info->blendRatio, info->sourceImage, info->blendImage, &info->destImage);
    }
    return 0;
}

int RunSoftFilterPass(FILTERINFO* info, const FILTERPARAMS& params) {
    const bool filter = info->isBlend == 0;
    GRADIENTTABLE gradient{};
    // The table is read before any image, so a failure here has nothing to free.
    if (filter && info->type == FILTER_GRADIENT_MAP && ReadGradientTable(params, &gradient) != 0) return -1;
    int width = kSourceSize;
    int height = kSourceSize;
    if (filter && info->type == FILTER_DOWN_SCALE) {
        // Down-scaling shrinks the result by the factor, truncated: 101 columns at factor 2 give
        // 50.
        width = (info->x2 - info->x1) / params.downScale;
        height = (info->y2 - info->y1) / params.downScale;
    }
    // Brightness clip writes only the pixels it replaces, so its destination image starts as the
    // destination graph's pixels; every other type gets a new image.
    const int create = filter && info->type == FILTER_BRIGHT_CLIP ? kDestImage : kNewImage;
    if (PrepareSoftFilterImages(info, create, width, height) != 0) return -1;
    if (ComputeSoftFilter(info, params, gradient) != 0) {
        // The destination graph stays untouched when the computation fails.
        FreeSoftFilterImages(info);
        return -1;
    }
    return FinishSoftFilterImages(info);
}

}  // namespace vorna
