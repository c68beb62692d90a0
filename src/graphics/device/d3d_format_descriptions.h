// The engine's pixel description of each Direct3D texture format, so that pixels can be converted into a
// texture of the format the survey picked, and the DXT kind of the block formats.
#pragma once

#include "platform/d3d/d3d_constants.h"
#include "softrender/pixel/pixel_format.h"

namespace vorna {

// Null for a format without a description (DXT and depth formats among them).
const PIXELFORMAT* GetPixelFormatForD3DFormat(plat::D3DFORMAT format);
// The PIXELKIND_DXT* a texture of the format holds its blocks as, or PIXELKIND_PLAIN.
int GetDxtKindForD3DFormat(plat::D3DFORMAT format);

}  // namespace vorna
