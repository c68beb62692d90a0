// The three textures a model falls back on: plain white, a four-step toon ramp and a grey ramp. The first
// two are small TGA files kept inside the program; the grey ramp is drawn.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

enum MODELDEFAULTTEXTURE : std::int32_t {
    MODELDEFAULTTEXTURE_WHITE,
    MODELDEFAULTTEXTURE_TOON,
    MODELDEFAULTTEXTURE_GRAYRAMP,
    MODELDEFAULTTEXTURE_COUNT,
};

// The graph handles the model loader made for them; -1 while it has made none.
extern std::int32_t g_modelDefaultTextures[MODELDEFAULTTEXTURE_COUNT];

// The image of a default texture, which the caller frees with FreePixelImage. 0 or -1.
int DecodeModelDefaultTexture(MODELDEFAULTTEXTURE texture, PIXELIMAGE* image);
// Loads every default texture that has a graph into it again, with the current load settings. 0 or -1.
int ReloadModelDefaultTextures();

}  // namespace vorna
