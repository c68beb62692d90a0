// The Direct3D back ends of graph draws: a graph at a position and a graph stretched over a rectangle,
// two triangles per texture tile, positions shifted by half a pixel, clipped against the draw area by
// moving vertices (and their texture coordinates) onto its edges.
#pragma once

#include "graphics/graph/graph_record.h"

namespace vorna {

// 0; -1 without a device. A graph wholly outside the draw area adds nothing.
int BlitGraphOnDevice(const GRAPHRECORD* blend, int x, int y, float fx, float fy, const GRAPHRECORD* graph,
                      int transparent, int exact);
// 0; -1 without a device or for a zero width or height. Reversed corners mirror the graph.
int StretchGraphOnDevice(int x1, int y1, int x2, int y2, float fx1, float fy1, float fx2, float fy2,
                         const GRAPHRECORD* graph, const GRAPHRECORD* blend, int transparent, int exact);

}  // namespace vorna
