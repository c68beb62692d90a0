// The copy of a pass source that a shader cannot sample whole (several tiles, or one tile away from its
// texture's origin) into a work texture: every tile drawn at its place as one quad.
#pragma once

namespace vorna {

// The work texture must be a drawable graph at least the source's size. 0, or -1 when either graph is
// not on the device or a draw failed.
int DrawGraphTilesInto(int source, int work);

}  // namespace vorna
