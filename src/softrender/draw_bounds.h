// The rectangle a software routine may write: the clip rectangle of the software draw state.
#pragma once

#include "softrender/memimg/memimg.h"

namespace vorna {

// The clip rectangle, cut to the destination view so that a clip rectangle left over from a larger
// target can never send a write past the image.
INTRECT DrawBounds(const MEMIMG& dest);

// The MMX flag of the software draw state: on selects the byte-saturating 32-bit add and subtract forms.
bool IsSoftMmxOn();

}  // namespace vorna
