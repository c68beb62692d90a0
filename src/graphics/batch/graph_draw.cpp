// Graph draws into the vertex batch: one quad per texture tile.
#include "graphics/batch/graph_draw.h"

#include <algorithm>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "softrender/rect/pinned_int.h"

namespace vorna {

namespace {

// The Direct3D 9 offset between pixel centres and pixel corners, subtracted from every position.
constexpr float kHalfPixel = 0.5f;

enum class Placement { Inside, Outside, Partial };

// Touching an edge counts as outside: a graph whose right edge equals area.left is Outside, and
// only Partial placements are clamped later.
Placement PlaceAgainstDrawArea(int left, int top, int right, int bottom) {
    const INTRECT& area = g_drawState.drawArea;
    if (left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom) {
        return Placement::Inside;
    }
    if (right <= area.left || bottom <= area.top || top >= area.bottom || left >= area.right) {
        return Placement::Outside;
    }
    return Placement::Partial;
}

// Where the quad's pixels land: a corner at graph position (x, y) goes to (originX + x * scaleX, ...).
struct QUADMAP {
    float originX;
    float originY;
    float scaleX;
    float scaleY;
};

// The clamp area and how a pixel of clamping moves the texture coordinates.
struct CLAMP {
    float left;
    float top;
    float right;
    float bottom;
};

// With equal tile counts the blend graph pairs tile by tile; otherwise every tile pairs with the
// blend graph's first tile.
const GRAPHTILE* BlendPieceFor(const GRAPHRECORD* blend, const GRAPHRECORD* graph, int index) {
    if (blend == nullptr) return nullptr;
    return blend->tileCount == graph->tileCount ? &blend->tiles[index] : &blend->tiles[0];
}

BATCHQUAD MakeQuad(const GRAPHTILE& piece, const GRAPHTILE* blendPiece, const QUADMAP& map) {
    BATCHQUAD quad{};
    for (int corner = 0; corner < 4; ++corner) {
        const GRAPHCORNER& c = piece.corners[corner];
        quad.x[corner] = map.originX + c.x * map.scaleX;
        quad.y[corner] = map.originY + c.y * map.scaleY;
        quad.u[corner] = c.u;
        quad.v[corner] = c.v;
        if (blendPiece != nullptr) {
            // The blend coordinate is the graph position relative to the blend tile, divided by
            // its texture size: x 70 on a tile at 64 with width 64 gives 6 / 64.
            quad.blendU[corner] = (c.x - static_cast<float>(blendPiece->x)) /
                                  static_cast<float>(blendPiece->sourceTile->textureWidth);
            quad.blendV[corner] = (c.y - static_cast<float>(blendPiece->y)) /
                                  static_cast<float>(blendPiece->sourceTile->textureHeight);
        }
    }
    return quad;
}

// Moves each corner onto the clamp area, its texture coordinates by the same distance in texels.
void ClampQuad(BATCHQUAD* quad, const GRAPHTILE& piece, const GRAPHTILE* blendPiece, const QUADMAP& map,
               const CLAMP& clamp) {
    // Screen pixels spanned by a change of 1 in u: texture width 256 at scale 2 gives 512, so a
    // corner moved 4 pixels moves u by 4 / 512.
    const float texelsX = static_cast<float>(piece.sourceTile->textureWidth) * map.scaleX;
    const float texelsY = static_cast<float>(piece.sourceTile->textureHeight) * map.scaleY;
    // The divisor 1 only keeps the division defined when there is no blend piece.
    const float blendX =
        blendPiece != nullptr ? static_cast<float>(blendPiece->sourceTile->textureWidth) * map.scaleX : 1.0f;
    const float blendY =
        blendPiece != nullptr ? static_cast<float>(blendPiece->sourceTile->textureHeight) * map.scaleY : 1.0f;
    for (int corner = 0; corner < 4; ++corner) {
        float& x = quad->x[corner];
        float& y = quad->y[corner];
        // A corner already inside the clamp area gets a zero distance and keeps its coordinates.
        const float toX = std::clamp(x, clamp.left, clamp.right);
        const float toY = std::clamp(y, clamp.top, clamp.bottom);
        quad->u[corner] += (toX - x) / texelsX;
        quad->v[corner] += (toY - y) / texelsY;
        quad->blendU[corner] += (toX - x) / blendX;
        quad->blendV[corner] += (toY - y) / blendY;
        x = toX;
        y = toY;
    }
}

void AppendGraphQuads(const GRAPHRECORD* graph, const GRAPHRECORD* blend, const QUADMAP& map,
                      Placement placement, const CLAMP& clamp) {
    // With the batch at kind 0, the untextured kind, no quad is added.
    if (g_vertexBatch.kind == 0) return;
    for (int i = 0; i < graph->tileCount; ++i) {
        const GRAPHTILE& piece = graph->tiles[i];
        // Blend pieces are looked up only for kind 2, the two-texture batch; other kinds get plain
        // quads.
        const GRAPHTILE* blendPiece = g_vertexBatch.kind == 2 ? BlendPieceFor(blend, graph, i) : nullptr;
        BATCHQUAD quad = MakeQuad(piece, blendPiece, map);
        // Inside quads skip clamping; Outside ones never reach this point.
        if (placement == Placement::Partial) ClampQuad(&quad, piece, blendPiece, map, clamp);
        plat::Direct3DTexture9* blendTexture =
            blendPiece != nullptr ? blendPiece->sourceTile->texture : nullptr;
        const int blendWidth = blendPiece != nullptr ? blendPiece->sourceTile->textureWidth : 0;
        const int blendHeight = blendPiece != nullptr ? blendPiece->sourceTile->textureHeight : 0;
        AppendBatchQuad(piece.sourceTile->texture, blendTexture, blendWidth, blendHeight, quad);
    }
}

void PrepareGraphDraw(const GRAPHRECORD* graph, int flags) {
    OpenDeviceScene();
    // The draw is prepared with the first tile's texture, or with null for a graph without tiles.
    plat::Direct3DTexture9* texture = graph->tileCount > 0 ? graph->tiles[0].sourceTile->texture : nullptr;
    PrepareDeviceDraw(&graph->source->request, texture, flags);
}

}  // namespace

int BlitGraphOnDevice(const GRAPHRECORD* blend, int x, int y, float fx, float fy, const GRAPHRECORD* graph,
                      int transparent, int exact) {
    if (DeviceExists() == 0) return -1;
    PrepareGraphDraw(graph, transparent | (exact != 0 ? DRAWFLAG_EXACT : 0));
    // The far edges are summed in 64 bits, so x + width cannot overflow before PinToInt turns the
    // sum back into an int.
    const Placement placement = PlaceAgainstDrawArea(x, y, PinToInt(std::int64_t{x} + graph->width),
                                                     PinToInt(std::int64_t{y} + graph->height));
    if (placement == Placement::Outside) return 0;
    // Scale 1: graph positions are screen pixels counted from (fx, fy), less half a pixel.
    const QUADMAP map{fx - kHalfPixel, fy - kHalfPixel, 1.0f, 1.0f};
    const float* area = g_drawState.drawAreaF;
    AppendGraphQuads(graph, blend, map, placement, CLAMP{area[0], area[1], area[2], area[3]});
    return 0;
}

int StretchGraphOnDevice(int x1, int y1, int x2, int y2, float fx1, float fy1, float fx2, float fy2,
                         const GRAPHRECORD* graph, const GRAPHRECORD* blend, int transparent, int exact) {
    // A zero width or height returns -1 before any device state is touched.
    if (DeviceExists() == 0 || x1 == x2 || y1 == y2) return -1;
    // The exact flag only counts when sampling is not bilinear.
    const bool texelExact = exact == 1 && g_drawState.samplingMode != SAMPLING_BILINEAR;
    PrepareGraphDraw(graph, transparent | (texelExact ? DRAWFLAG_EXACT : 0));
    const Placement placement =
        PlaceAgainstDrawArea(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (placement == Placement::Outside) return 0;
    // Screen pixels per graph pixel, negative for reversed corners: fx1 100 and fx2 36 on a
    // 64-wide graph give -1, which mirrors the graph.
    const QUADMAP map{fx1 - kHalfPixel, fy1 - kHalfPixel, (fx2 - fx1) / static_cast<float>(graph->width),
                      (fy2 - fy1) / static_cast<float>(graph->height)};
    const float* area = g_drawState.drawAreaF;
    // The clamp area is shifted by the same half pixel as the positions, unlike the unshifted area
    // in BlitGraphOnDevice.
    const CLAMP clamp{area[0] - kHalfPixel, area[1] - kHalfPixel, area[2] - kHalfPixel, area[3] - kHalfPixel};
    AppendGraphQuads(graph, blend, map, placement, clamp);
    return 0;
}

}  // namespace vorna
