// A graph's pieces of its source: one GRAPHTILE per source tile its rectangle overlaps, or, in software,
// a MEMIMG view of its rectangle.
#include "core/log/log.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// One axis of a piece: where it starts in the graph, where it starts in the tile's texture, and
// how long it runs.
struct SPAN {
    int offset;  // in graph coordinates
    int texel;   // inside the texture
    int length;
};

// The overlap along one axis of a graph span [start, start + length) with a tile's used span.
SPAN OverlapAlong(int graphStart, int graphLength, int tileStart, int tileUsed) {
    // When the graph starts before the tile, the piece starts at the tile's edge, at texel 0, and
    // runs until the first of the two ends. For example, a graph at 100 with length 300, against a
    // tile at 256 that uses 256, gives offset 156, texel 0 and length min(256, 144) = 144.
    if (graphStart < tileStart) {
        const int rest = graphStart + graphLength - tileStart;
        return SPAN{tileStart - graphStart, 0, tileUsed < rest ? tileUsed : rest};
    }
    // Otherwise the piece starts at the graph's own start, that far into the texture. The same
    // graph against a tile at 0 that uses 256 gives offset 0, texel 100 and length min(300, 156) =
    // 156, so the two pieces meet at 156.
    const int rest = tileStart + tileUsed - graphStart;
    return SPAN{0, graphStart - tileStart, graphLength < rest ? graphLength : rest};
}

// Half-open ranges on both axes: a tile that only touches the graph's edge does not count.
bool Overlaps(const GRAPHRECORD& graph, const GRAPHSOURCETILE& tile) {
    return graph.sourceX < tile.x + tile.usedWidth && tile.x < graph.sourceX + graph.width &&
           graph.sourceY < tile.y + tile.usedHeight && tile.y < graph.sourceY + graph.height;
}

// 1 when the point lies on or above the line from (0, height) to (width, 0), with y growing
// downward. For a 200 x 100 graph, (0, 0) gives 1 and (200, 100) gives 0.
std::uint8_t OnRisingDiagonal(float x, float y, int width, int height) {
    return y <= static_cast<float>(height) - x * static_cast<float>(height) / static_cast<float>(width) ? 1
                                                                                                        : 0;
}

// Corner positions are relative to the graph's top-left. Texture coordinates divide texels by the
// full texture size, not the used size: u 100 and width 156 on a 256-wide texture give 0.390625 to
// 1.0.
void FillPiece(GRAPHTILE* piece, const GRAPHRECORD& graph, GRAPHSOURCETILE* tile) {
    const SPAN across = OverlapAlong(graph.sourceX, graph.width, tile->x, tile->usedWidth);
    const SPAN down = OverlapAlong(graph.sourceY, graph.height, tile->y, tile->usedHeight);
    piece->x = across.offset;
    piece->u = across.texel;
    piece->width = across.length;
    piece->y = down.offset;
    piece->v = down.texel;
    piece->height = down.length;
    piece->sourceTile = tile;
    const float left = static_cast<float>(piece->x);
    const float top = static_cast<float>(piece->y);
    const float right = left + static_cast<float>(piece->width);
    const float bottom = top + static_cast<float>(piece->height);
    const float tw = static_cast<float>(tile->textureWidth);
    const float th = static_cast<float>(tile->textureHeight);
    const float u0 = static_cast<float>(piece->u) / tw;
    const float v0 = static_cast<float>(piece->v) / th;
    const float u1 = static_cast<float>(piece->u + piece->width) / tw;
    const float v1 = static_cast<float>(piece->v + piece->height) / th;
    piece->corners[CORNER_TOP_LEFT] = GRAPHCORNER{left, top, u0, v0};
    piece->corners[CORNER_TOP_RIGHT] = GRAPHCORNER{right, top, u1, v0};
    piece->corners[CORNER_BOTTOM_LEFT] = GRAPHCORNER{left, bottom, u0, v1};
    piece->corners[CORNER_BOTTOM_RIGHT] = GRAPHCORNER{right, bottom, u1, v1};
    // Each corner's flag comes from the whole graph's diagonal, not from the piece's own
    // rectangle.
    for (int corner = 0; corner < 4; ++corner) {
        piece->cornerFlags[corner] =
            OnRisingDiagonal(piece->corners[corner].x, piece->corners[corner].y, graph.width, graph.height);
    }
}

}  // namespace

int BuildGraphTiles(int graph, int acceptLoading) {
    GRAPHRECORD* entry = GetGraphEntry(graph, acceptLoading);
    if (entry == nullptr || entry->source == nullptr) return -1;
    GRAPHSOURCE* source = entry->source;
    // A software source needs no pieces: the entry's view is set to the graph's rectangle inside
    // the source image, and success rests on that view being valid.
    if (IsHardwareSource(source) == 0) {
        DeriveMemImgView(&entry->view, &source->image, entry->sourceX, entry->sourceY, entry->width,
                         entry->height);
        return IsMemImgValid(&entry->view) != 0 ? 0 : -1;
    }
    // Counted before anything is written, so the entry can be enlarged once to hold every piece.
    int count = 0;
    for (int i = 0; i < source->tileCount; ++i) {
        if (Overlaps(*entry, source->tiles[i])) ++count;
    }
    if (count == 0) {
        WriteLogText("テクスチャ描画情報の作成に失敗しました\n");
        return -1;
    }
    // The record holds kGraphEntryTiles pieces itself. Any more need the handle entry grown by one
    // GRAPHTILE for each of the count - kGraphEntryTiles extra pieces.
    if (count > kGraphEntryTiles) {
        const int bytes =
            static_cast<int>(sizeof(GRAPHRECORD) + sizeof(GRAPHTILE) * (count - kGraphEntryTiles));
        if (ResizeHandleEntry(&g_screenState.graphTable, graph, bytes) != 0) {
            WriteLogText("画像描画情報格納用メモリの確保に失敗しました\n");
            return -1;
        }
        // The entry is looked up again after the resize, instead of using the pointer held from
        // before it.
        entry = GetGraphEntry(graph, acceptLoading);
    }
    // The second pass uses the same overlap test, so it writes exactly the counted number of
    // pieces, in source tile order.
    entry->tileCount = 0;
    for (int i = 0; i < source->tileCount; ++i) {
        if (!Overlaps(*entry, source->tiles[i])) continue;
        FillPiece(&entry->tiles[entry->tileCount++], *entry, &source->tiles[i]);
    }
    return 0;
}

}  // namespace vorna
