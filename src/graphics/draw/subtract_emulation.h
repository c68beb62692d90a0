// Subtractive blending on a device without reverse subtraction: dest - src = 1 - ((1 - dest) + src), so
// the destination rectangle is inverted, the source drawn additively and the rectangle inverted again.
// The saturation of the addition gives the clamp at zero. Also the pixel layout of a texture format.
#pragma once

#include "softrender/pixel/pixel_format.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

// Called with BLENDING_SUBTRACT in force; leaves BLENDING_ADDSTEP with the caller's parameter. Returns
// what that setting returned.
int BeginSubtractEmulation(const INTRECT* rect);
// Puts BLENDING_SUBTRACT with the caller's parameter back. Returns what that setting returned.
int EndSubtractEmulation(const INTRECT* rect);
// The layout of the texture format the device layer would choose for the request, or null.
const PIXELFORMAT* GetTextureFormatDesc(int alphaChannel, int alphaTest, int is32Bit, int renderTarget);

}  // namespace vorna
