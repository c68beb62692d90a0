// The two derived forms a body may keep of its pixels: the premultiplied plane and the transparency run
// table. Both are rebuilt from a view that covers the whole body.
#pragma once

#include "softrender/memimg/memimg.h"

namespace vorna {

void BuildPremultipliedPlane(const MEMIMG& view);
void BuildRunTable(const MEMIMG& view);

}  // namespace vorna
