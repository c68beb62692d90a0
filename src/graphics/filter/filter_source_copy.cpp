/*
 * Copies a graph's tiles into one drawable work texture by drawing each tile as a pre-transformed,
 * textured quad at its own position. DrawGraphTilesInto checks both graphs and flushes pending
 * batched vertices. It then points the device at the work graph's first tile surface, opens the
 * scene and prepares the draw with a fixed vertex format. DrawTile commits a one-stage replace
 * blend for each tile and draws a four-vertex strip. The first failure stops the copy with -1 and
 * leaves the tiles already drawn in place.
 */
#include "graphics/filter/filter_source_copy.h"

#include <cstdint>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

namespace {

// Matches COPYVERTEX field for field: a screen-space position with rhw, one colour and one texture
// coordinate pair. The static_assert below keeps the 28-byte stride in step with it.
constexpr std::uint32_t kCopyVertexFormat = plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1;
constexpr std::uint32_t kWhiteOpaque = 0xFFFFFFFF;
// Direct3D 9 puts texel centres half a pixel off pixel centres, so moving the quad up and left by
// 0.5 makes each texel land on exactly one pixel.
constexpr float kPixelCentreShift = 0.5f;
constexpr int kStripTriangles = 2;
// Copies draw whatever is there, colour and alpha, without a test or a blend.
constexpr int kCopyFlags = DRAWFLAG_KEEP_BLEND | DRAWFLAG_USER_ADDRESS;

struct COPYVERTEX {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(COPYVERTEX) == 28);

// Source blend ONE with destination blend ZERO replaces the target's pixels with the texel, alpha
// included.
STAGESETUP CopyStageSetup(plat::Direct3DTexture9* texture) {
    STAGESETUP setup{};
    setup.textureFactor = kWhiteOpaque;
    setup.sourceBlend = plat::D3DBLEND_ONE;
    setup.destinationBlend = plat::D3DBLEND_ZERO;
    setup.blendOp = plat::D3DBLENDOP_ADD;
    setup.stageCount = 1;
    SETUPSTAGE& stage = setup.stages[0];
    stage.graph = -1;
    stage.texture = texture;
    SelectTextureInStage(&stage);
    return setup;
}

int DrawTile(const GRAPHTILE& tile) {
    const GRAPHSOURCETILE* from = tile.sourceTile;
    if (from == nullptr || from->texture == nullptr || from->textureWidth <= 0 || from->textureHeight <= 0)
        return -1;
    const STAGESETUP setup = CopyStageSetup(from->texture);
    CommitBlendStateWithSetup(&setup, -1, 0);
    const float left = static_cast<float>(tile.x) - kPixelCentreShift;
    const float top = static_cast<float>(tile.y) - kPixelCentreShift;
    const float right = left + static_cast<float>(tile.width);
    const float bottom = top + static_cast<float>(tile.height);
    // Texture coordinates are the tile's texel rectangle divided by the texture size: u 256 with
    // width 128 in a 512-wide texture gives u1 0.5 and u2 0.75.
    const float u1 = static_cast<float>(tile.u) / static_cast<float>(from->textureWidth);
    const float v1 = static_cast<float>(tile.v) / static_cast<float>(from->textureHeight);
    const float u2 = static_cast<float>(tile.u + tile.width) / static_cast<float>(from->textureWidth);
    const float v2 = static_cast<float>(tile.v + tile.height) / static_cast<float>(from->textureHeight);
    // The order top-left, top-right, bottom-left, bottom-right makes the two strip triangles cover
    // the rectangle.
    const COPYVERTEX strip[4] = {{left, top, 0, 1, kWhiteOpaque, u1, v1},
                                 {right, top, 0, 1, kWhiteOpaque, u2, v1},
                                 {left, bottom, 0, 1, kWhiteOpaque, u1, v2},
                                 {right, bottom, 0, 1, kWhiteOpaque, u2, v2}};
    return DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, kStripTriangles, strip, sizeof(COPYVERTEX)) != 0
               ? -1
               : 0;
}

}  // namespace

int DrawGraphTilesInto(int source, int work) {
    const GRAPHRECORD* from = GetGraphEntry(source, 0);
    const GRAPHRECORD* to = GetGraphEntry(work, 0);
    if (from == nullptr || to == nullptr || IsHardwareSource(from->source) == 0 ||
        IsHardwareSource(to->source) == 0 || to->source->tileCount == 0) {
        return -1;
    }
    // Vertices batched for the old target must be drawn before the render target changes.
    FlushVertexBatch(0);
    ApplyRenderTarget(to->source->tiles[0].surface, 0);
    OpenDeviceScene();
    if (PrepareDeviceDraw(nullptr, nullptr, kCopyFlags) != 0) return -1;
    ApplyVertexFormat(kCopyVertexFormat);
    // Only the source's tiles are walked; the work graph is drawn through its first tile alone.
    for (int i = 0; i < from->tileCount; ++i) {
        if (DrawTile(from->tiles[i]) != 0) return -1;
    }
    return 0;
}

}  // namespace vorna
