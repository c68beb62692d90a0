// The batch step: how one quad of a graph draw enters the vertex batch.
#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

namespace {

constexpr int kQuadVertices = 6;
// Two triangles: top-left, top-right, bottom-left, then bottom-right, bottom-left, top-right.
constexpr int kTriangleCorners[kQuadVertices] = {0, 1, 2, 3, 2, 1};

void WriteQuad(const BATCHQUAD& quad) {
    const float z = g_drawState.depth2D;
    const std::uint32_t color = g_vertexBatch.packedColor;
    const int kind = g_vertexBatch.kind;
    // Each quad becomes six vertices, with the shared corners written twice, because the batch is
    // a plain triangle list.
    for (int corner : kTriangleCorners) {
        // kind picks the vertex layout. 0 is colour only and 1 has one texture pair. Any other
        // kind has two texture pairs, with the blend coordinates in the first pair.
        if (kind == 0) {
            auto* vertex = reinterpret_cast<VERTEX2D*>(g_vertexBatch.write);
            *vertex = VERTEX2D{quad.x[corner], quad.y[corner], z, 1.0f, color};
        } else if (kind == 1) {
            auto* vertex = reinterpret_cast<VERTEX2DTEX*>(g_vertexBatch.write);
            *vertex =
                VERTEX2DTEX{quad.x[corner], quad.y[corner], z, 1.0f, color, quad.u[corner], quad.v[corner]};
        } else {
            auto* vertex = reinterpret_cast<VERTEX2DTEX2*>(g_vertexBatch.write);
            vertex->x = quad.x[corner];
            vertex->y = quad.y[corner];
            vertex->z = z;
            vertex->diffuse = color;
            vertex->u = quad.blendU[corner];
            vertex->v = quad.blendV[corner];
            vertex->u2 = quad.u[corner];
            vertex->v2 = quad.v[corner];
        }
        // Advances by the stride of this kind's layout in the 2D table, so the write pointer stays
        // on vertex boundaries.
        g_vertexBatch.write += kBatchStrides[BATCH_2D][kind];
    }
    g_vertexBatch.count += kQuadVertices;
}

}  // namespace

void MakeRoomInBatch(int vertexCount) {
    VERTEXBATCH& batch = g_vertexBatch;
    // The test uses >=, so the batch flushes when the count plus the new vertices would reach the
    // limit, not only when they would exceed it.
    const bool full = batch.count + vertexCount >= kBatchLimits[batch.dimension][batch.kind];
    // A pending 3D batch, or a batch of another primitive type, cannot take 2D triangle-list
    // vertices. So it is drawn first, and the write pointer restarts at the 2D buffer for the
    // current kind.
    if (batch.dimension == BATCH_3D || batch.primitiveType != plat::D3DPT_TRIANGLELIST || full) {
        if (batch.count != 0) DrawBatchNow();
        batch.count = 0;
        batch.dimension = BATCH_2D;
        batch.write = BatchBuffer(BATCH_2D, batch.kind);
    }
    batch.primitiveType = plat::D3DPT_TRIANGLELIST;
}

int AppendBatchQuad(plat::Direct3DTexture9* texture, plat::Direct3DTexture9* blendTexture, int blendWidth,
                    int blendHeight, const BATCHQUAD& quad) {
    // Texture changes are recorded first so that the commit below sees them. Both happen before
    // any of the quad's vertices are written.
    if (texture != nullptr && texture != g_renderCache.pendingTexture) SetPendingTexture(texture);
    if (g_vertexBatch.kind == 2 && blendTexture != g_renderCache.pendingBlendTexture) {
        SetPendingBlendTexture(blendTexture, blendWidth, blendHeight);
    }
    if (g_renderCache.blendChanged != 0 || g_renderCache.textureChanged != 0)
        CommitBlendState(0, nullptr, -1);
    MakeRoomInBatch(kQuadVertices);
    WriteQuad(quad);
    return 0;
}

}  // namespace vorna
