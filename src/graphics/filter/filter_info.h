// The request record every filter and blend operation works on, the type numbers, and the parameters the
// dispatcher decodes for each type.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int FILTER_MONO = 0;
inline constexpr int FILTER_GAUSS = 1;
inline constexpr int FILTER_DOWN_SCALE = 2;
inline constexpr int FILTER_BRIGHT_CLIP = 3;
inline constexpr int FILTER_HSB = 4;
inline constexpr int FILTER_INVERT = 5;
inline constexpr int FILTER_LEVEL = 6;
inline constexpr int FILTER_TWO_COLOR = 7;
inline constexpr int FILTER_GRADIENT_MAP = 8;
inline constexpr int FILTER_PREMUL_ALPHA = 9;
inline constexpr int kFilterTypeCount = 10;

inline constexpr int BLEND_NORMAL = 0;
inline constexpr int BLEND_RGBA_MIX = 1;
inline constexpr int BLEND_MULTIPLE = 2;
inline constexpr int BLEND_DIFFERENCE = 3;
inline constexpr int BLEND_ADD = 4;
inline constexpr int BLEND_SCREEN = 5;
inline constexpr int BLEND_OVERLAY = 6;
inline constexpr int BLEND_DODGE = 7;
inline constexpr int BLEND_BURN = 8;
inline constexpr int BLEND_DARKEN = 9;
inline constexpr int BLEND_LIGHTEN = 10;
inline constexpr int BLEND_SOFT_LIGHT = 11;
inline constexpr int BLEND_HARD_LIGHT = 12;
inline constexpr int BLEND_EXCLUSION = 13;
inline constexpr int BLEND_NORMAL_ALPHA_CH = 14;
inline constexpr int BLEND_ADD_ALPHA_CH = 15;
inline constexpr int BLEND_MULTIPLE_A_ONLY = 16;
inline constexpr int kBlendTypeCount = 17;

// Brightness-clip comparisons.
inline constexpr int BRIGHT_CLIP_LESS = 2;
inline constexpr int BRIGHT_CLIP_GREATER = 5;

// Channel-mix selectors: 0..3 the source's red, green, blue, alpha; 4..7 the blend graph's.
inline constexpr int kMixSelectorCount = 8;
inline constexpr int kMixBlendSelector = 4;

struct FILTERINFO {
    std::int32_t isBlend;
    std::int32_t type;
    std::int32_t passSource;
    std::int32_t blendGraph;
    std::int32_t passDest;
    float blendRatio;  // 0..1
    std::int32_t pass;
    std::int32_t x1, y1, x2, y2;  // source rectangle after clipping; x2, y2 exclusive
    std::int32_t blendX, blendY;
    std::int32_t destX, destY;
    std::int32_t resultWidth, resultHeight;
    PIXELIMAGE sourceImage;
    PIXELIMAGE blendImage;
    PIXELIMAGE destImage;
};

// A colour of the brightness clip and the two-colour filter, in bytes.
struct FILTERCOLOR {
    std::int32_t red, green, blue, alpha;
};

// The type's parameters as the caller gave them (clamped where the type defines a range). Each form
// derives its own values from these: the software form with exact integer arithmetic, the shader form
// its float constants.
struct FILTERPARAMS {
    // Monochrome: Cb, Cr (-255..255).
    std::int32_t cb, cr;
    // Gaussian blur: kernel width, strength x 100.
    std::int32_t gaussWidth, gaussStrength;
    // Down-scale: the factor (2, 4 or 8) the scale parameter selects.
    std::int32_t downScale;
    // Brightness clip.
    std::int32_t clipComparison, clipThreshold, clipFill;
    FILTERCOLOR clipColor;
    // Hue, saturation, brightness.
    std::int32_t hsbMode, hsbHue, hsbSaturation, hsbBright;
    // Levels: input minimum and maximum, gamma x 100, output minimum and maximum.
    std::int32_t levelMin, levelMax, levelGamma, levelOutMin, levelOutMax;
    // Two colours.
    std::int32_t twoColorThreshold;
    FILTERCOLOR twoColorFirst, twoColorSecond;
    // Gradient map.
    std::int32_t mapGraph, mapReverse;
    // Channel mix: red, green, blue, alpha selectors.
    std::int32_t mix[4];
};

// The factor the down-scale filter uses for a scale parameter: 2 up to 2 (0 and negatives included), 4 for
// 3 and 4, 8 above.
int DownScaleFactor(int scale);

}  // namespace vorna
