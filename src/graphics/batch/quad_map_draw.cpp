// Free quadrilaterals: parallelograms through the batch, other shapes as vertex grids.
#include "graphics/batch/quad_map_draw.h"

#include <cmath>
#include <utility>

#include "graphics/batch/graph_draw.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/batch/vertex_list_draw.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

namespace {

// Eight vertices a side gives 64 vertices and 7 x 7 cells per tile.
constexpr int kGridSide = 8;
// Measured in pixels, per component, on the difference between opposite edges.
constexpr float kParallelogramTolerance = 1.0f;
// Texture coordinates at inner tile edges are pulled in by this many graph pixels; a coordinate
// below kEdgeLow or above kEdgeHigh lies at the texture's own border and stays put.
constexpr float kInsetPixels = 0.001f;
constexpr float kEdgeLow = 1e-6f;
constexpr float kEdgeHigh = 0.99999f;
constexpr float kHalfPixel = 0.5f;
// The same formats as kBatchFormats holds for 2D kinds 1 and 2, applied directly because the
// strips bypass the batch.
constexpr std::uint32_t kTexturedFvf = 0x144;
constexpr std::uint32_t kBlendedFvf = 0x2C4;
constexpr int kQuadVertices = 6;

enum { TL = CORNER_TOP_LEFT, TR = CORNER_TOP_RIGHT, BL = CORNER_BOTTOM_LEFT, BR = CORNER_BOTTOM_RIGHT };

// Compares the top edge with the bottom one, and the left edge with the right one, as vectors:
// (0,0), (10,0), (2,5), (12,5) passes, since the pairs are (10,0) and (2,5) on both sides.
bool IsParallelogram(const QUADCORNERS& c) {
    return std::fabs((c.x[TR] - c.x[TL]) - (c.x[BR] - c.x[BL])) < kParallelogramTolerance &&
           std::fabs((c.y[TR] - c.y[TL]) - (c.y[BR] - c.y[BL])) < kParallelogramTolerance &&
           std::fabs((c.x[BL] - c.x[TL]) - (c.x[BR] - c.x[TR])) < kParallelogramTolerance &&
           std::fabs((c.y[BL] - c.y[TL]) - (c.y[BR] - c.y[TR])) < kParallelogramTolerance;
}

// Both halves wound the other way round: the triangles' second and third vertices are exchanged.
bool NeedsWindingSwap(const QUADCORNERS& c) {
    // Cross products of the two edges at TL and at BR: for (0,0), (10,0), (0,10), (10,10) both are
    // 100, and mirroring across x makes both -100, so only then is the winding swapped; a twisted
    // shape with one positive result keeps its winding.
    const float first = (c.x[TR] - c.x[TL]) * (c.y[BL] - c.y[TL]) - (c.y[TR] - c.y[TL]) * (c.x[BL] - c.x[TL]);
    const float second =
        (c.x[BL] - c.x[BR]) * (c.y[TR] - c.y[BR]) - (c.y[BL] - c.y[BR]) * (c.x[TR] - c.x[BR]);
    return first <= 0.0f && second <= 0.0f;
}

void SwapLastQuadWinding() {
    // Works on the last six vertices written, in the stride of the current kind, so it must follow
    // AppendBatchQuad with nothing written in between.
    const int stride = kBatchStrides[BATCH_2D][g_vertexBatch.kind];
    std::uint8_t* first = g_vertexBatch.write - kQuadVertices * stride;
    const auto swap = [stride](std::uint8_t* a, std::uint8_t* b) { std::swap_ranges(a, a + stride, b); };
    // Exchanges vertices 1 and 2 of each triangle byte by byte, which reverses both windings.
    swap(first + 1 * stride, first + 2 * stride);
    swap(first + 4 * stride, first + 5 * stride);
}

void DrawTileGrid(const QUADCORNERS& c, const GRAPHTILE& tile) {
    const GRAPHCORNER& topLeft = tile.corners[TL];
    const GRAPHCORNER& bottomRight = tile.corners[BR];
    float u0 = topLeft.u;
    float v0 = topLeft.v;
    float u1 = bottomRight.u;
    float v1 = bottomRight.v;
    // Converts the inset into texture units: a tile 64 pixels wide that spans u 0.5 to 1.0 is
    // inset by 0.001 * 0.5 / 64 in u.
    const float insetU = kInsetPixels * (u1 - u0) / (bottomRight.x - topLeft.x);
    const float insetV = kInsetPixels * (v1 - v0) / (bottomRight.y - topLeft.y);
    if (u0 >= kEdgeLow) u0 += insetU;
    if (v0 >= kEdgeLow) v0 += insetV;
    if (u1 <= kEdgeHigh) u1 -= insetU;
    if (v1 <= kEdgeHigh) v1 -= insetV;
    // Static storage, overwritten in full on each call before DrawVertexGrid reads it.
    static VERTEX2DTEX grid[kGridSide * kGridSide];
    const float steps = static_cast<float>(kGridSide - 1);
    for (int i = 0; i < kGridSide; ++i) {
        // r runs from 0 to 1 down the left and right edges and s across each row; v follows r and
        // u follows s, so row 3 sits at r = 3/7.
        const float r = static_cast<float>(i) / steps;
        const float leftX = c.x[TL] + r * (c.x[BL] - c.x[TL]);
        const float leftY = c.y[TL] + r * (c.y[BL] - c.y[TL]);
        const float rightX = c.x[TR] + r * (c.x[BR] - c.x[TR]);
        const float rightY = c.y[TR] + r * (c.y[BR] - c.y[TR]);
        for (int j = 0; j < kGridSide; ++j) {
            const float s = static_cast<float>(j) / steps;
            grid[i * kGridSide + j] = VERTEX2DTEX{
                leftX + s * (rightX - leftX), leftY + s * (rightY - leftY), g_drawState.depth2D, 1.0f,
                g_vertexBatch.packedColor,    u0 + s * (u1 - u0),           v0 + r * (v1 - v0)};
        }
    }
    DrawVertexGrid(kGridSide, kGridSide, grid);
}

// The quadrilateral's point for graph position (x, y): bilinear over the four corners.
void PlaceBilinear(const QUADCORNERS& c, double s, double r, float* x, float* y) {
    // Computed in double, with s and r as fractions of the graph's width and height.
    const double leftX = c.x[TL] + r * (c.x[BL] - c.x[TL]);
    const double leftY = c.y[TL] + r * (c.y[BL] - c.y[TL]);
    const double rightX = c.x[TR] + r * (c.x[BR] - c.x[TR]);
    const double rightY = c.y[TR] + r * (c.y[BR] - c.y[TR]);
    *x = static_cast<float>(leftX + s * (rightX - leftX));
    *y = static_cast<float>(leftY + s * (rightY - leftY));
}

// The affine map of one half: the half through TL, TR, BL for corners on or above the rising diagonal,
// the half through BR, BL, TR for the others.
void PlaceAffine(const QUADCORNERS& c, const GRAPHRECORD* graph, const GRAPHCORNER& corner,
                 std::uint8_t upper, float* x, float* y) {
    // Fractions of the graph size; the corner's flag from tile.cornerFlags picks the half, and for
    // a parallelogram both halves give the same point.
    const float s = corner.x / static_cast<float>(graph->width);
    const float r = corner.y / static_cast<float>(graph->height);
    if (upper != 0) {
        *x = c.x[TL] + s * (c.x[TR] - c.x[TL]) + r * (c.x[BL] - c.x[TL]);
        *y = c.y[TL] + s * (c.y[TR] - c.y[TL]) + r * (c.y[BL] - c.y[TL]);
    } else {
        *x = c.x[BR] + (1.0f - s) * (c.x[BL] - c.x[BR]) + (1.0f - r) * (c.x[TR] - c.x[BR]);
        *y = c.y[BR] + (1.0f - s) * (c.y[BL] - c.y[BR]) + (1.0f - r) * (c.y[TR] - c.y[BR]);
    }
    *x -= kHalfPixel;
    *y -= kHalfPixel;
}

void DrawBlendedStrip(const QUADCORNERS& corners, const GRAPHRECORD* graph, const GRAPHRECORD* blend,
                      int index) {
    // Draws at once with DrawPrimitiveUP instead of through the batch, so the caller must flush
    // the batch first.
    const GRAPHTILE& tile = graph->tiles[index];
    // Pairs tiles one to one when the counts match; otherwise every tile pairs with the blend
    // graph's first tile.
    const GRAPHTILE& blendTile = blend->tileCount == graph->tileCount ? blend->tiles[index] : blend->tiles[0];
    if (tile.sourceTile->texture != g_renderCache.pendingTexture) SetPendingTexture(tile.sourceTile->texture);
    if (g_vertexBatch.kind == 2 && blendTile.sourceTile->texture != g_renderCache.pendingBlendTexture) {
        SetPendingBlendTexture(blendTile.sourceTile->texture, blendTile.sourceTile->textureWidth,
                               blendTile.sourceTile->textureHeight);
    }
    // Commits only when the texture changes above have left the cache marked as changed.
    if (g_renderCache.blendChanged != 0 || g_renderCache.textureChanged != 0)
        CommitBlendState(0, nullptr, -1);
    QUADCORNERS placed{};
    for (int k = 0; k < 4; ++k)
        PlaceAffine(corners, graph, tile.corners[k], tile.cornerFlags[k], &placed.x[k], &placed.y[k]);
    // The strip order TL, TR, BL, BR makes triangles (TL, TR, BL) and (TR, BL, BR); exchanging TR
    // and BL reverses both.
    int order[4] = {TL, TR, BL, BR};
    if (NeedsWindingSwap(placed)) std::swap(order[1], order[2]);
    if (g_vertexBatch.kind == 2) {
        VERTEX2DTEX2 strip[4];
        for (int k = 0; k < 4; ++k) {
            const GRAPHCORNER& corner = tile.corners[order[k]];
            // As the vertex layout says, (u, v) take the blend-texture coordinates and (u2, v2)
            // the graph's own; the specular colour is white.
            strip[k] = VERTEX2DTEX2{placed.x[order[k]],
                                    placed.y[order[k]],
                                    g_drawState.depth2D,
                                    1.0f,
                                    g_vertexBatch.packedColor,
                                    0xFFFFFFFF,
                                    (corner.x - static_cast<float>(blendTile.x)) /
                                        static_cast<float>(blendTile.sourceTile->textureWidth),
                                    (corner.y - static_cast<float>(blendTile.y)) /
                                        static_cast<float>(blendTile.sourceTile->textureHeight),
                                    corner.u,
                                    corner.v};
        }
        // The format is set here on each call, because these strips do not pass through the
        // batch's own format step.
        ApplyVertexFormat(kBlendedFvf);
        DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, strip, sizeof(VERTEX2DTEX2));
        return;
    }
    VERTEX2DTEX strip[4];
    for (int k = 0; k < 4; ++k) {
        const GRAPHCORNER& corner = tile.corners[order[k]];
        strip[k] = VERTEX2DTEX{placed.x[order[k]],
                               placed.y[order[k]],
                               g_drawState.depth2D,
                               1.0f,
                               g_vertexBatch.packedColor,
                               corner.u,
                               corner.v};
    }
    ApplyVertexFormat(kTexturedFvf);
    DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, strip, sizeof(VERTEX2DTEX));
}

plat::Direct3DTexture9* FirstTexture(const GRAPHRECORD* graph) {
    return graph->tileCount > 0 ? graph->tiles[0].sourceTile->texture : nullptr;
}

}  // namespace

void DrawTileQuadOnDevice(const QUADCORNERS& corners, const GRAPHTILE& tile) {
    // A new texture is committed at once, without checking the cache's changed flags.
    if (tile.sourceTile->texture != g_renderCache.pendingTexture) {
        SetPendingTexture(tile.sourceTile->texture);
        CommitBlendState(0, nullptr, -1);
    }
    // A shape that is not a parallelogram skips the batch-quad path and is drawn as a grid.
    if (!IsParallelogram(corners)) {
        DrawTileGrid(corners, tile);
        return;
    }
    // The corners go in unshifted, exactly where the caller placed them.
    BATCHQUAD quad{};
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = corners.x[k];
        quad.y[k] = corners.y[k];
        quad.u[k] = tile.corners[k].u;
        quad.v[k] = tile.corners[k].v;
    }
    AppendBatchQuad(tile.sourceTile->texture, nullptr, 0, 0, quad);
    // AppendBatchQuad has just written six vertices at the end of the batch, and these are
    // reordered when the quadrilateral is mirrored.
    if (NeedsWindingSwap(corners)) SwapLastQuadWinding();
}

int MapGraphQuadOnDeviceF(const QUADCORNERS& corners, const GRAPHRECORD* graph, const GRAPHRECORD* blend,
                          int flags, int spare) {
    if (DeviceExists() == 0) return -1;
    if (blend != nullptr) {
        // Truncated toward zero: 10.7 becomes 10 and -0.5 becomes 0.
        int truncated[8];
        for (int k = 0; k < 4; ++k) {
            truncated[2 * k] = static_cast<int>(corners.x[k]);
            truncated[2 * k + 1] = static_cast<int>(corners.y[k]);
        }
        return MapGraphQuadOnDevice(graph, truncated, blend, flags, spare);
    }
    OpenDeviceScene();
    PrepareDeviceDraw(&graph->source->request, FirstTexture(graph), flags);
    // A single tile maps straight onto the given corners.
    if (graph->tileCount == 1) {
        DrawTileQuadOnDevice(corners, graph->tiles[0]);
        return 0;
    }
    for (int i = 0; i < graph->tileCount; ++i) {
        const GRAPHTILE& tile = graph->tiles[i];
        QUADCORNERS placed{};
        for (int k = 0; k < 4; ++k) {
            // Each tile corner lands at its fraction of the graph: corner x 256 on a 512-wide
            // graph gives s 0.5, halfway between the left and right edges.
            PlaceBilinear(corners, static_cast<double>(tile.corners[k].x) / graph->width,
                          static_cast<double>(tile.corners[k].y) / graph->height, &placed.x[k], &placed.y[k]);
        }
        DrawTileQuadOnDevice(placed, tile);
    }
    return 0;
}

int MapGraphQuadOnDevice(const GRAPHRECORD* graph, const int corners[8], const GRAPHRECORD* blend, int flags,
                         int spare) {
    const int x1 = corners[0], y1 = corners[1], x2 = corners[2], y2 = corners[3];
    const int x3 = corners[4], y3 = corners[5], x4 = corners[6], y4 = corners[7];
    // Corners 1 and 3 share x, 2 and 4 share x, 1 and 2 share y, and 3 and 4 share y: an
    // axis-aligned rectangle, drawn as a stretch with exact set to 1 and only the transparent flag
    // kept.
    if (x1 == x3 && x2 == x4 && y1 == y2 && y3 == y4) {
        return StretchGraphOnDevice(x1, y1, x4, y4, static_cast<float>(x1), static_cast<float>(y1),
                                    static_cast<float>(x4), static_cast<float>(y4), graph, blend,
                                    flags & DRAWFLAG_TRANSPARENT, 1);
    }
    QUADCORNERS quad{};
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = static_cast<float>(corners[2 * k]);
        quad.y[k] = static_cast<float>(corners[2 * k + 1]);
    }
    // Without a blend graph the float form does the drawing; it does not come back here, since its
    // own blend argument is null.
    if (blend == nullptr) return MapGraphQuadOnDeviceF(quad, graph, nullptr, flags, spare);
    if (DeviceExists() == 0) return -1;
    // Earlier batched vertices are drawn first, so the strips, which go straight to the device,
    // land after them.
    FlushVertexBatch(0);
    OpenDeviceScene();
    // The exact flag is always added for blended quads.
    PrepareDeviceDraw(&graph->source->request, FirstTexture(graph), flags | DRAWFLAG_EXACT);
    for (int i = 0; i < graph->tileCount; ++i) DrawBlendedStrip(quad, graph, blend, i);
    return 0;
}

}  // namespace vorna
