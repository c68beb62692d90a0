// The 8 x 8 white texture that untextured draws in the brightness-times-four modes read as stage 0:
// a small image inside the program, made into a graph on first use, remade when its handle has gone.
#pragma once

#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

// The texture, creating the graph when needed; null when it cannot be made.
plat::Direct3DBaseTexture9* GetBuiltInWhiteTexture();
// Deletes the graph (graphics shut-down).
void ReleaseBuiltInWhiteTexture();

}  // namespace vorna
