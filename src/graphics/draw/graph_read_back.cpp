/*
 * Reads a rectangle of a graph into a newly created A8R8G8B8 pixel image. The rectangle is first
 * cut to the graph. A device graph is then copied tile by tile, locking each overlapping part
 * read-only and blitting it to its offset in the image. A memory graph is locked and copied in one
 * piece. When a copy fails, the image is freed again.
 */
#include "graphics/draw/graph_read_back.h"

#include "core/log/log.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/graph/graph_record.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/transform/transform.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

namespace {

constexpr int kReadOnly = 1;

bool IsEmpty(const INTRECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Locks part (in graph coordinates) of one texture tile and copies it to its place in image.
int CopyTilePart(int graph, const GRAPHRECORD* record, const GRAPHTILE& tile, const INTRECT& part,
                 const INTRECT& rect, PIXELIMAGE* image) {
    // The lock addresses tiles by index, found from the tile's position in the source's tile
    // array.
    const int tileIndex = static_cast<int>(tile.sourceTile - record->source->tiles);
    // Moves the part from graph to texture coordinates; for example, a tile at x 256 with u 0
    // turns part left 300 into texture x 44.
    const INTRECT inTexture{tile.u + part.left - tile.x, tile.v + part.top - tile.y,
                            tile.u + part.right - tile.x, tile.v + part.bottom - tile.y};
    PIXELIMAGE locked{};
    if (LockDrawScreenPixels(inTexture, &locked, graph, kReadOnly, tileIndex) != 0) return -1;
    // Each part lands at its offset from the read rectangle's top-left corner, which is the
    // image's origin.
    BlitPixelImageRect(0, 0, part.right - part.left, part.bottom - part.top, part.left - rect.left,
                       part.top - rect.top, &locked, image);
    UnlockDrawScreenPixels();
    return 0;
}

int CopyFromDevice(int graph, const GRAPHRECORD* record, const INTRECT& rect, PIXELIMAGE* image) {
    for (int i = 0; i < record->tileCount; ++i) {
        const GRAPHTILE& tile = record->tiles[i];
        INTRECT part{tile.x, tile.y, tile.x + tile.width, tile.y + tile.height};
        ClipRectangle(&part, &rect);
        // Tiles outside the rectangle are skipped. The first failed lock ends the loop with -1,
        // even though earlier tiles were already copied.
        if (IsEmpty(part)) continue;
        if (CopyTilePart(graph, record, tile, part, rect, image) != 0) return -1;
    }
    return 0;
}

int CopyFromMemory(int graph, const INTRECT& rect, PIXELIMAGE* image) {
    PIXELIMAGE locked{};
    if (LockDrawScreenPixels(rect, &locked, graph, kReadOnly, 0) != 0) return -1;
    BlitPixelImageRect(0, 0, rect.right - rect.left, rect.bottom - rect.top, 0, 0, &locked, image);
    UnlockDrawScreenPixels();
    return 0;
}

}  // namespace

int ReadGraphToPixelImage(int graph, PIXELIMAGE* image, const INTRECT* rect) {
    const GRAPHRECORD* record = GetGraphEntry(graph, 0);
    if (record == nullptr) return WriteLogText("グラフィックハンドルが無効です in ReadGraphToPixelImage\n");
    const INTRECT whole{0, 0, record->width, record->height};
    // A null rect reads the whole graph; a given one is clipped to the graph before use.
    INTRECT area = rect != nullptr ? *rect : whole;
    ClipRectangle(&area, &whole);
    if (IsEmpty(area)) return WriteLogText("読み取る矩形が空です in ReadGraphToPixelImage\n");
    // The image is sized to the clipped rectangle; if it cannot be created, -1 is returned with
    // nothing to free.
    if (CreatePixelImageARGB8(area.right - area.left, area.bottom - area.top, image) != 0) return -1;
    const int result = GraphHasDeviceTexture(record) ? CopyFromDevice(graph, record, area, image)
                                                     : CopyFromMemory(graph, area, image);
    if (result != 0) {
        FreePixelImage(image);
        return WriteLogText("グラフィックの読み取りに失敗しました in ReadGraphToPixelImage\n");
    }
    return 0;
}

}  // namespace vorna
