// Building graphs from loaded images: one graph (with the colour key turned into alpha when asked), or a
// base graph of the whole image cut into a grid of graphs that share its storage.
#pragma once

#include "graphics/load/graph_load.h"

namespace vorna {

int BuildGraphFromImages(const GRAPHBUILDSETTINGS* settings, int existing, int graph, const PIXELIMAGE* color,
                         const PIXELIMAGE* alpha, int storageFlag, int inJob);
int CreateDivGraphFromGraphImage(const GRAPHBUILDSETTINGS* settings, int existing, int baseGraph,
                                 const PIXELIMAGE* color, const PIXELIMAGE* alpha, int count, int columns,
                                 int rows, int cellWidth, int cellHeight, int* handles, int storageFlag,
                                 int mirror, int inJob);

}  // namespace vorna
