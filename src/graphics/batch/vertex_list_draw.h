// Unbatched draws of caller vertices: a vertex list drawn as it is, and a grid of vertices drawn as
// indexed triangle strips.
#pragma once

#include <cstdint>

#include "graphics/batch/vertex_batch.h"
#include "graphics/graph/graph_record.h"

namespace vorna {

// The list drawn with the graph's first texture (or none) and the vertices' own colours. 0; -1 without a
// device.
int DrawVerticesOnDevice(const GRAPHRECORD* graph, const VERTEX2DTEX* vertices, int count, int primitiveType,
                         int transparent);
// columns x rows vertices, row by row. 0 (also without a device); -1 for fewer than 2 columns or rows,
// more than 500 columns or more vertices than 16-bit indices reach.
int DrawVertexGrid(int columns, int rows, const VERTEX2DTEX* vertices);

}  // namespace vorna
