/*
 * Turns the variable arguments after a filter or blend request into a FILTERPARAMS.
 * DecodeFilterParams zeroes the struct, copies the va_list into one PARAMREADER and passes it by
 * reference to the decoder for the type, so each read takes the next argument in the order the
 * caller pushed them. Filters go through DecodeFilter, whose brightness-clip and hue-saturation
 * helpers check their mode once everything is read. Of the blends, only the RGBA channel mix reads
 * arguments.
 */
#include "graphics/filter/filter_params.h"

#include "core/log/log.h"
#include "graphics/draw/screen_color.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

// The only down-scale factors; DownScaleFactor rounds any request up to one of them.
constexpr int kDownScaleSmall = 2;
constexpr int kDownScaleMiddle = 4;
constexpr int kDownScaleLarge = 8;

// The variable arguments, handed down by reference so that every reader advances the same list.
struct PARAMREADER {
    va_list list;
    int Int() { return va_arg(list, int); }
    unsigned int Color() { return va_arg(list, unsigned int); }
};

// Reads two arguments in this order: a packed screen colour split into red, green and blue, then
// an int alpha limited by ClampByte.
FILTERCOLOR ReadColor(PARAMREADER& args) {
    FILTERCOLOR color{};
    const auto screenColor = args.Color();
    SplitScreenColor(screenColor, &color.red, &color.green, &color.blue);
    color.alpha = ClampByte(args.Int());
    return color;
}

int DecodeBrightClip(PARAMREADER& args, FILTERPARAMS* params) {
    params->clipComparison = args.Int();
    params->clipThreshold = args.Int();
    params->clipFill = args.Int();
    // The fill colour's two arguments follow only when fill is nonzero; reading them in any other
    // case would consume values that are not there.
    if (params->clipFill != 0) params->clipColor = ReadColor(args);
    if (params->clipComparison != BRIGHT_CLIP_LESS && params->clipComparison != BRIGHT_CLIP_GREATER) {
        return WriteLogFormat("輝度クリップの比較方法 %d は無効です", params->clipComparison);
    }
    return 0;
}

int DecodeHueSaturation(PARAMREADER& args, FILTERPARAMS* params) {
    params->hsbMode = args.Int();
    params->hsbHue = args.Int();
    params->hsbSaturation = args.Int();
    params->hsbBright = args.Int();
    if (params->hsbMode != 0 && params->hsbMode != 1) {
        return WriteLogFormat("色相フィルターのモード %d は無効です", params->hsbMode);
    }
    return 0;
}

int DecodeFilter(int type, PARAMREADER& args, FILTERPARAMS* params) {
    switch (type) {
        case FILTER_MONO:
            params->cb = args.Int();
            params->cr = args.Int();
            return 0;
        case FILTER_GAUSS:
            params->gaussWidth = args.Int();
            params->gaussStrength = args.Int();
            return 0;
        case FILTER_DOWN_SCALE:
            params->downScale = DownScaleFactor(args.Int());
            return 0;
        case FILTER_BRIGHT_CLIP:
            return DecodeBrightClip(args, params);
        case FILTER_HSB:
            return DecodeHueSaturation(args, params);
        case FILTER_LEVEL:
            params->levelMin = args.Int();
            params->levelMax = args.Int();
            params->levelGamma = args.Int();
            params->levelOutMin = args.Int();
            params->levelOutMax = args.Int();
            return 0;
        case FILTER_TWO_COLOR:
            params->twoColorThreshold = args.Int();
            params->twoColorFirst = ReadColor(args);
            params->twoColorSecond = ReadColor(args);
            return 0;
        case FILTER_GRADIENT_MAP:
            params->mapGraph = args.Int();
            params->mapReverse = args.Int();
            return 0;
        // Types without parameters, such as invert and premultiplied alpha, read nothing and keep
        // the zeroed params.
        default:
            return 0;
    }
}

int DecodeChannelMix(PARAMREADER& args, FILTERPARAMS* params) {
    for (std::int32_t& selector : params->mix) {
        selector = args.Int();
        // Stops at the first selector outside 0 up to kMixSelectorCount; the selectors after it
        // stay zero.
        if (selector < 0 || selector >= kMixSelectorCount) {
            return WriteLogFormat("チャンネル選択値 %d は範囲外です", selector);
        }
    }
    return 0;
}

}  // namespace

int DownScaleFactor(int scale) {
    // Rounds up: 0 or 2 gives 2, 3 gives 4, and 5 or 100 gives 8.
    if (scale <= kDownScaleSmall) return kDownScaleSmall;
    if (scale <= kDownScaleMiddle) return kDownScaleMiddle;
    return kDownScaleLarge;
}

int DecodeFilterParams(int isBlend, int type, va_list args, FILTERPARAMS* params) {
    *params = FILTERPARAMS{};
    PARAMREADER reader;
    // A copy, so the caller's list is left unread; the va_end below pairs with this va_copy.
    va_copy(reader.list, args);
    int result = 0;
    // Blends other than the channel mix read nothing and return 0.
    if (isBlend == 0) {
        result = DecodeFilter(type, reader, params);
    } else if (type == BLEND_RGBA_MIX) {
        result = DecodeChannelMix(reader, params);
    }
    va_end(reader.list);
    return result;
}

}  // namespace vorna
