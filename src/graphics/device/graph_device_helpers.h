// The device services graphs need beside their own textures: the depth surface that goes with the draw
// screen, multisampled graphs, and the release of every graph's device objects before a device reset.
#pragma once

#include "graphics/graph/graph_record.h"

namespace vorna {

// Sets the depth-stencil surface for the current draw screen. Returns 0.
int SelectDepthStencilSurface();
// 1 when the graph is valid, loaded, hardware and asked for multisampling, else 0.
int IsGraphMultiSampled(int graph);
// Copies the tile's multisample surface onto its level-0 surface. Returns 0.
int ResolveMultiSampleTile(GRAPHSOURCETILE* tile);
// Releases every staging texture (the slots keep their shape) and every graph's textures; the records
// stay, so that the textures can be made again after the reset. Returns 0.
int ReleaseGraphDeviceObjects();
// The vertex batch drawn on the calling thread.
int FlushVertexBatchDirect();

}  // namespace vorna
