// The one software pass of a filter or blend type, for devices without programmable shaders and for the
// software renderer.
#pragma once

#include "graphics/filter/filter_info.h"

namespace vorna {

// Reads the images, computes the type's result and writes it into the pass destination. 0 or -1.
int RunSoftFilterPass(FILTERINFO* info, const FILTERPARAMS& params);

}  // namespace vorna
