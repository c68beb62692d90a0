// The graph filter and blend dispatcher: validates and clips a request, decodes the type's parameters,
// keeps the draw state around the type's passes (pixel-shader passes on the device, or one software pass)
// and leaves the result at the destination position of the destination graph.
#pragma once

#include <cstdarg>

namespace vorna {

// 0 when done or when clipping leaves nothing; -1 when refused or when a pass failed. ratio 0..255; the
// type's parameters follow.
int RunGraphFilter(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                   int x2, int y2, int blendX, int blendY, int destX, int destY, ...);
int RunGraphFilterArgs(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                       int x2, int y2, int blendX, int blendY, int destX, int destY, va_list params);
// The whole graph filtered in place.
int FilterWholeGraph(int graph, int type, ...);
int FilterWholeGraphArgs(int graph, int type, va_list params);

}  // namespace vorna
