// Where a shader run's result lands: the last pass may have written a work texture, whose result
// rectangle is then copied into the destination graph.
#pragma once

#include "graphics/filter/filter_info.h"

namespace vorna {

// Copies the result rectangle at the destination position of lastOutput into the destination graph.
// Nothing without programmable shaders, after a failed pass, or when the last pass wrote the destination
// itself (a graph is never copied onto itself).
void CopyFilterResultToDest(const FILTERINFO& info, const FILTERPARAMS& params, int lastOutput,
                            int lastResult);

}  // namespace vorna
