// A multisampled graph draws into a multisample surface beside each tile's texture surface; the
// resolve copies the drawing onto the texture so that the graph can be drawn from.
#pragma once

#include "graphics/graph/graph_record.h"

namespace vorna {

// 1 when the graph is valid, loaded, on the device and draws into a multisample surface; else 0.
int IsGraphMultiSampled(int graph);
// Copies the tile's multisample surface onto its level-0 surface. Returns 0.
int ResolveMultiSampleTile(GRAPHSOURCETILE* tile);

}  // namespace vorna
