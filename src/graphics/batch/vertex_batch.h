// The vertex batch: 2D draws collect their vertices in static buffers in system memory, one per vertex
// kind, and the batch is drawn with one DrawPrimitiveUP only when something forces it (a state change, a
// full buffer, a clear, a draw-screen change, a present).
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

struct VERTEX2D {
    float x, y, z, rhw;
    std::uint32_t diffuse;
};

struct VERTEX2DTEX {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Coordinates (u, v) address the blend texture, (u2, v2) the graph's texture.
struct VERTEX2DTEX2 {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
    float u2, v2;
};

struct VERTEX3D {
    float x, y, z;
    std::uint32_t diffuse;
};

struct VERTEX3DTEX {
    float x, y, z;
    std::uint32_t diffuse;
    float u, v;
};

inline constexpr int BATCH_2D = 0;
inline constexpr int BATCH_3D = 1;
inline constexpr int kBatchKinds = 3;  // untextured, one texture, texture and blend texture
inline constexpr int kBatch2DCapacity = 3225;
inline constexpr int kBatch2DTexCapacity = 2340;
inline constexpr int kBatch2DTex2Capacity = 1638;
inline constexpr int kBatch3DBytes = 65536;

struct VERTEXBATCH {
    std::int32_t dimension;
    std::int32_t kind;
    std::int32_t primitiveType;
    std::int32_t count;
    std::uint8_t* write;
    VERTEX2D plain[kBatch2DCapacity];
    VERTEX2DTEX textured[kBatch2DTexCapacity];
    VERTEX2DTEX2 blended[kBatch2DTex2Capacity];
    std::uint8_t solid[kBatch3DBytes];  // both 3D kinds
    // 0xAARRGGBB: the draw-bright colour with the blend parameter as alpha.
    std::uint32_t packedColor;
};

extern VERTEXBATCH g_vertexBatch;

// Limits, vertex formats and strides by [dimension][kind].
extern const std::int32_t kBatchLimits[2][kBatchKinds];
extern const std::uint32_t kBatchFormats[2][kBatchKinds];
extern const std::int32_t kBatchStrides[2][kBatchKinds];

std::uint8_t* BatchBuffer(int dimension, int kind);
// Whole primitives in a list of that many vertices.
int CountPrimitives(int primitiveType, int vertexCount);

// Draws the batch (unless the engine is quitting or a wipe at its end position skips it) and empties it,
// on the calling thread. 0; -1 without a device.
int FlushVertexBatchDirect();
// The same; with fromWorker 1 the flush runs on the main thread and the caller waits.
int FlushVertexBatch(int fromWorker);
// Draws what the batch holds now, without the quitting test or the skip switch; the caller empties it.
void DrawBatchNow();

// One quad of a draw: corners top-left, top-right, bottom-left, bottom-right; (u, v) in the graph's
// texture, (blendU, blendV) in the blend texture (two-texture batches only); colour for untextured quads.
struct BATCHQUAD {
    float x[4];
    float y[4];
    float u[4];
    float v[4];
    float blendU[4];
    float blendV[4];
};

// The batch step: the quad's textures become the pending ones (committing the blend state when that
// changes anything), a batch that cannot take vertexCount more vertices (or holds other primitives) is
// drawn first, and the six vertices of the two triangles are written. Returns 0.
int AppendBatchQuad(plat::Direct3DTexture9* texture, plat::Direct3DTexture9* blendTexture, int blendWidth,
                    int blendHeight, const BATCHQUAD& quad);
// Step three of the batch step alone: room for that many 2D triangle-list vertices.
void MakeRoomInBatch(int vertexCount);
// Points the batch at the buffer of a kind (the blend commit chooses it).
void SelectBatchKind(int kind);
// Every 2D vertex gets z 0 and rhw 1, every two-texture vertex a white specular colour.
void InitBatchBuffers();

}  // namespace vorna
