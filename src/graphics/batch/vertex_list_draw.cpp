// Caller vertex lists and vertex grids, drawn straight from the caller's array.
#include "graphics/batch/vertex_list_draw.h"

#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

namespace {

// The vertex format set before each VERTEX2DTEX draw in this file.
constexpr std::uint32_t kTexturedFvf = 0x144;
// Among these bits are DRAWFLAG_GOURAUD, DRAWFLAG_VERTEX_COLOR, DRAWFLAG_VERTEX_ALPHA,
// DRAWFLAG_USER_ADDRESS and DRAWFLAG_USER_CULL. The caller's transparent value is ORed in, so a
// value of 1 adds DRAWFLAG_TRANSPARENT.
constexpr int kListFlags = 0x5078;
// Size of the stack index array. One row pair takes 2 x columns indices, so a grid may have at
// most 500 columns.
constexpr int kMaxGridIndices = 1000;
constexpr std::int64_t kMaxIndexedVertices = 65536;

// A strip of n indices makes n - 2 triangles, so fewer than 3 indices draw nothing. Each call
// names the whole grid as its vertex range.
void DrawIndices(const std::uint16_t* indices, int count, int vertexCount, const VERTEX2DTEX* vertices) {
    if (count < 3) return;
    ApplyVertexFormat(kTexturedFvf);
    DeviceDrawIndexedPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 0, static_cast<std::uint32_t>(vertexCount),
                                 static_cast<std::uint32_t>(count - 2), indices, plat::D3DFMT_INDEX16,
                                 vertices, sizeof(VERTEX2DTEX));
}

}  // namespace

// Batched vertices are flushed first, so they draw under their own states. PrepareDeviceDraw then
// records this draw's blend inputs, and the list goes out in one call.
int DrawVerticesOnDevice(const GRAPHRECORD* graph, const VERTEX2DTEX* vertices, int count, int primitiveType,
                         int transparent) {
    if (DeviceExists() == 0) return -1;
    FlushVertexBatch(0);
    OpenDeviceScene();
    DropPendingTexture();
    plat::Direct3DTexture9* texture = nullptr;
    // Without a graph or tiles, the list draws untextured and PrepareDeviceDraw gets no texture
    // description.
    if (graph != nullptr && graph->tileCount > 0) {
        texture = graph->tiles[0].sourceTile->texture;
        SetPendingTexture(texture);
    }
    PrepareDeviceDraw(graph != nullptr ? &graph->source->request : nullptr, texture,
                      transparent | kListFlags);
    ApplyVertexFormat(kTexturedFvf);
    DeviceDrawPrimitiveUP(static_cast<plat::D3DPRIMITIVETYPE>(primitiveType),
                          static_cast<std::uint32_t>(CountPrimitives(primitiveType, count)), vertices,
                          sizeof(VERTEX2DTEX));
    return 0;
}

int DrawVertexGrid(int columns, int rows, const VERTEX2DTEX* vertices) {
    if (DeviceExists() == 0) return 0;
    if (columns < 2 || rows < 2) return -1;
    FlushVertexBatch(0);
    // The product is taken in 64 bits, so a large columns x rows cannot overflow before the limit
    // check.
    const std::int64_t vertexCount64 = static_cast<std::int64_t>(columns) * rows;
    const int stripIndices = 2 * columns;
    // Sixteen-bit indices reach only so many vertices, and one strip must fit in a list.
    if (vertexCount64 > kMaxIndexedVertices || stripIndices > kMaxGridIndices) return -1;
    const int vertexCount = static_cast<int>(vertexCount64);
    std::uint16_t indices[kMaxGridIndices];
    int count = 0;
    // Each pair of neighbouring rows gives one strip that alternates lower and upper vertices.
    // With 3 columns, rows 0 and 1 give 3,0,4,1,5,2, which is four triangles.
    for (int row = 0; row + 1 < rows; ++row) {
        const int joining = count > 0 ? 2 : 0;
        // A row pair that would overflow the array starts a new draw call. No join is then added,
        // because count is 0.
        if (count + joining + stripIndices > kMaxGridIndices) {
            DrawIndices(indices, count, vertexCount, vertices);
            count = 0;
        }
        const auto below = [&](int column) {
            return static_cast<std::uint16_t>((row + 1) * columns + column);
        };
        if (count > 0) {
            // Two repeated indices make degenerate triangles that join this strip to the last.
            indices[count] = indices[count - 1];
            // Adding two indices keeps the count even, so the next strip keeps its winding. With 3
            // columns, the join is 2,6, followed by 6,3,7,4,8,5.
            indices[count + 1] = below(0);
            count += 2;
        }
        for (int column = 0; column < columns; ++column) {
            indices[count++] = below(column);
            indices[count++] = static_cast<std::uint16_t>(row * columns + column);
        }
    }
    DrawIndices(indices, count, vertexCount, vertices);
    return 0;
}

}  // namespace vorna
