// Work textures of the shader passes: drawable square graphs with alpha, two per power-of-two size, made on
// first use and kept for later filters (a slot whose graph died is made again).
#pragma once

#include "graphics/filter/filter_info.h"

namespace vorna {

// Chooses where pass info->pass of count writes (*output) and may replace *source by a copy that a shader
// can sample whole. Without programmable shaders the output is the pass destination. 0 or -1.
int GetFilterWorkTexture(int workFlag, const FILTERINFO& info, int count, int* source, int* output);

}  // namespace vorna
