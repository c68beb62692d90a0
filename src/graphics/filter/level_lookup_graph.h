// The levels shader's lookup graph: 256 x 1 texels, texel i holding gamma-table entry i in every byte.
#pragma once

namespace vorna {

// The graph for the gamma, made on first use and filled again when it was deleted or the gamma moved by
// more than 0.0001. -1 when it cannot be made or filled.
int GetLevelLookupGraph(double gamma);

}  // namespace vorna
