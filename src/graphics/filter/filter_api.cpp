// The public flat functions of the graph filters and blends.
#include <vorna.h>

#include <cstdarg>

#include "graphics/filter/graph_filter.h"

// Gathers the type's parameters after destY into a va_list for RunGraphFilterArgs, which decodes
// them by type.
int RunGraphFilter(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                   int x2, int y2, int blendX, int blendY, int destX, int destY, ...) {
    va_list params;
    va_start(params, destY);
    const int result = vorna::RunGraphFilterArgs(isBlend, source, blendGraph, dest, ratio, type, x1, y1, x2,
                                                 y2, blendX, blendY, destX, destY, params);
    // Ended only after the call has used the list.
    va_end(params);
    return result;
}

// Same forwarding for a filter over the whole graph, with the variadic parameters starting after
// type.
int FilterWholeGraph(int graph, int type, ...) {
    va_list params;
    va_start(params, type);
    const int result = vorna::FilterWholeGraphArgs(graph, type, params);
    va_end(params);
    return result;
}
