/*
 * Holds the global vertex batch and its tables of vertex limits, formats and strides, indexed by
 * dimension and kind. Draws append vertices at the write pointer, into the buffer that BatchBuffer
 * picks for the current dimension and kind. A flush draws the counted vertices with one
 * DrawPrimitiveUP in that kind's format and stride, and Empty then resets the count and the write
 * pointer. SelectBatchKind moves the write pointer to the same vertex count in another kind's
 * buffer. InitBatchBuffers presets z, rhw and specular before first use.
 */
#include "graphics/batch/vertex_batch.h"

#include <cstring>

#include "core/async/main_thread_call.h"
#include "core/lifecycle/run_state.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

VERTEXBATCH g_vertexBatch;

// The 3D dimension has no two-texture kind, so its third entries are 0.
const std::int32_t kBatchLimits[2][kBatchKinds] = {
    {kBatch2DCapacity, kBatch2DTexCapacity, kBatch2DTex2Capacity}, {4096, 2730, 0}};
const std::uint32_t kBatchFormats[2][kBatchKinds] = {{0x44, 0x144, 0x2C4}, {0x42, 0x142, 0}};
// Each stride is the size of its vertex struct: VERTEX2D is five 4-byte fields, 20 bytes;
// VERTEX2DTEX is 28, VERTEX2DTEX2 40, VERTEX3D 16 and VERTEX3DTEX 24.
const std::int32_t kBatchStrides[2][kBatchKinds] = {{20, 28, 40}, {16, 24, 0}};

namespace {

plat::D3DMATRIX ToDeviceMatrix(const MAT4F& matrix) {
    plat::D3DMATRIX device;
    // A byte copy, so the two matrix types must share one layout.
    std::memcpy(&device, &matrix, sizeof(device));
    return device;
}

void SetWorldTransform(const plat::D3DMATRIX& matrix) {
    DeviceSetTransform(plat::D3DTS_WORLD, &matrix);
}

void Empty() {
    g_vertexBatch.count = 0;
    g_vertexBatch.write = BatchBuffer(g_vertexBatch.dimension, g_vertexBatch.kind);
}

int RunFlushVertexBatchRequest(MAINTHREADCALL*) {
    return FlushVertexBatchDirect();
}

}  // namespace

std::uint8_t* BatchBuffer(int dimension, int kind) {
    // Both 3D kinds share one byte buffer.
    if (dimension == BATCH_3D) return g_vertexBatch.solid;
    if (kind == 0) return reinterpret_cast<std::uint8_t*>(g_vertexBatch.plain);
    if (kind == 1) return reinterpret_cast<std::uint8_t*>(g_vertexBatch.textured);
    return reinterpret_cast<std::uint8_t*>(g_vertexBatch.blended);
}

// Seven vertices in a triangle list make 2 triangles, and the seventh is ignored; a strip of 1
// vertex gives -1, which DrawBatchNow treats as nothing to draw.
int CountPrimitives(int primitiveType, int vertexCount) {
    switch (primitiveType) {
        case plat::D3DPT_POINTLIST:
            return vertexCount;
        case plat::D3DPT_LINELIST:
            return vertexCount / 2;
        case plat::D3DPT_LINESTRIP:
            return vertexCount - 1;
        case plat::D3DPT_TRIANGLELIST:
            return vertexCount / 3;
        case plat::D3DPT_TRIANGLESTRIP:
        case plat::D3DPT_TRIANGLEFAN:
            return vertexCount - 2;
        default:
            return 0;
    }
}

void DrawBatchNow() {
    const int dimension = g_vertexBatch.dimension;
    const int kind = g_vertexBatch.kind;
    ApplyVertexFormat(kBatchFormats[dimension][kind]);
    const int primitives = CountPrimitives(g_vertexBatch.primitiveType, g_vertexBatch.count);
    // The vertex format has already been applied even when nothing is drawn.
    if (primitives <= 0) return;
    // 3D batches hold world positions already.
    if (dimension == BATCH_3D) {
        plat::D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
        SetWorldTransform(identity);
    }
    DeviceDrawPrimitiveUP(g_vertexBatch.primitiveType, static_cast<std::uint32_t>(primitives),
                          BatchBuffer(dimension, kind),
                          static_cast<std::uint32_t>(kBatchStrides[dimension][kind]));
    // After the 3D draw, the device's world transform goes back to the draw state's world.
    if (dimension == BATCH_3D) SetWorldTransform(ToDeviceMatrix(g_drawState.world));
}

int FlushVertexBatchDirect() {
    if (DeviceExists() == 0) return -1;
    // An empty batch, or one met while quitting, is not drawn but is still emptied.
    if (g_vertexBatch.count != 0 && IsQuitting() == 0) {
        OpenDeviceScene();
        if (g_renderCache.skipDraw == 0) DrawBatchNow();
    }
    Empty();
    return 0;
}

int FlushVertexBatch(int fromWorker) {
    return CallOnMainThreadIfWorker(fromWorker, RunFlushVertexBatchRequest, nullptr);
}

void SelectBatchKind(int kind) {
    g_vertexBatch.kind = kind;
    // The vertex count is kept: with 6 vertices, switching to kind 1 puts the write pointer 6 * 28
    // = 168 bytes into the textured buffer.
    g_vertexBatch.write =
        BatchBuffer(g_vertexBatch.dimension, kind) +
        static_cast<std::ptrdiff_t>(g_vertexBatch.count) * kBatchStrides[g_vertexBatch.dimension][kind];
}

// Must run before the batch is first used; the closing Empty points write at the current kind's
// buffer.
void InitBatchBuffers() {
    for (VERTEX2D& vertex : g_vertexBatch.plain) {
        vertex.z = 0.0f;
        vertex.rhw = 1.0f;
    }
    for (VERTEX2DTEX& vertex : g_vertexBatch.textured) {
        vertex.z = 0.0f;
        vertex.rhw = 1.0f;
    }
    for (VERTEX2DTEX2& vertex : g_vertexBatch.blended) {
        vertex.z = 0.0f;
        vertex.rhw = 1.0f;
        vertex.specular = 0xFFFFFFFFu;
    }
    Empty();
}

}  // namespace vorna
