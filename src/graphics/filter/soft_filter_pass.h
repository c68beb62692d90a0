// The one software pass of a filter or blend type, for devices without programmable shaders and for the
// software renderer.
#pragma once

#include "graphics/filter/filter_info.h"
#include "graphics/filter/soft_forms.h"

namespace vorna {

// The type's result from the images info holds (source, blend, destination) into its destination image;
// gradient is the gradient map's table. 0 or -1.
int ComputeSoftFilter(FILTERINFO* info, const FILTERPARAMS& params, const GRADIENTTABLE& gradient);
// Reads the images, computes the type's result and writes it into the pass destination. 0 or -1.
int RunSoftFilterPass(FILTERINFO* info, const FILTERPARAMS& params);

}  // namespace vorna
