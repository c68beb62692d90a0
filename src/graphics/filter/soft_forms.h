// The software form of every filter and blend type: exact integer arithmetic on A8R8G8B8 images, the
// reference the shader forms are measured against. Each writes dest (already made at the result size)
// from source (and blend) pixels at the same positions.
#pragma once

#include <cstdint>

#include "graphics/filter/filter_info.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int kGradientTableSize = 256;

// One 32-bit pixel (bytes blue, green, red, alpha) per luma level.
struct GRADIENTTABLE {
    std::uint8_t entries[kGradientTableSize][4];
};

void SoftMonochrome(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
// 0, or -1 when the temporary image of the horizontal pass cannot be made.
int SoftGaussianBlur(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftDownScale(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
// dest holds the destination's pixels; only the pixels the clip replaces are written.
void SoftBrightClip(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftHueSaturation(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftInvert(const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftLevels(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftTwoColors(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest);
// The table of a gradient map from the first row of its map image.
void BuildGradientTable(const PIXELIMAGE& map, int reverse, GRADIENTTABLE* table);
void SoftGradientMap(const GRADIENTTABLE& table, const PIXELIMAGE& source, PIXELIMAGE* dest);
void SoftPremultiplyAlpha(const PIXELIMAGE& source, PIXELIMAGE* dest);

// Blend types 0 and 2..16 at the ratio (0..1).
void SoftBlendByType(int type, float ratio, const PIXELIMAGE& source, const PIXELIMAGE& blend,
                     PIXELIMAGE* dest);
// Each output channel (red, green, blue, alpha) from the channel its selector (0..7) names.
void SoftChannelMix(const std::int32_t selectors[4], const PIXELIMAGE& source, const PIXELIMAGE& blend,
                    PIXELIMAGE* dest);

}  // namespace vorna
