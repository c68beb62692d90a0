// Graphs drawn onto a free quadrilateral: two triangles per texture tile when the quadrilateral is a
// parallelogram (within a pixel), else an 8 x 8 grid of vertices per tile, so that the texture follows
// the shape instead of folding along a diagonal.
#pragma once

#include "graphics/graph/graph_record.h"

namespace vorna {

// Corners top-left, top-right, bottom-left, bottom-right as x, y pairs.
struct QUADCORNERS {
    float x[4];
    float y[4];
};

// 0; -1 without a device. A blend graph sends the corners, truncated, to MapGraphQuadOnDevice.
int MapGraphQuadOnDeviceF(const QUADCORNERS& corners, const GRAPHRECORD* graph, const GRAPHRECORD* blend,
                          int flags, int spare);
// An axis-aligned rectangle is a stretched draw; without a blend graph the float form draws; with one
// every tile is drawn at once as a strip, each corner placed by the affine map of its half of the shape.
int MapGraphQuadOnDevice(const GRAPHRECORD* graph, const int corners[8], const GRAPHRECORD* blend, int flags,
                         int spare);
void DrawTileQuadOnDevice(const QUADCORNERS& corners, const GRAPHTILE& tile);

}  // namespace vorna
