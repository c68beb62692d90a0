// Decoding the type's parameters that follow a filter or blend request.
#pragma once

#include <cstdarg>

#include "graphics/filter/filter_info.h"

namespace vorna {

// Reads the parameters of the type from args. 0, or -1 (with a log line) for a value outside the type's
// range that has no defined meaning: a brightness-clip comparison other than below or above, a
// hue-saturation mode other than 0 or 1, a channel-mix selector outside 0..7.
int DecodeFilterParams(int isBlend, int type, va_list args, FILTERPARAMS* params);

}  // namespace vorna
