// The upload entry points above the transfer: whole images, rectangles, grids of divided graphs, and
// images kept as restore data.
#include "graphics/graph/graph_record.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

// Fills every field except blendGraph and wholeStorage, which stay zero from value-initialisation
// until the caller sets them; sourceRect is in image coordinates and destX/destY give where its
// top-left lands.
PIXELTRANSFER MakeTransfer(int graph, const PIXELIMAGE* image, const PIXELIMAGE* alphaImage,
                           const INTRECT& rect, int destX, int destY, int colorKey, int fromWorker) {
    PIXELTRANSFER transfer{};
    transfer.graph = graph;
    transfer.sourceRect = rect;
    transfer.destX = destX;
    transfer.destY = destY;
    transfer.image = image;
    transfer.alphaImage = alphaImage;
    transfer.colorKey = colorKey;
    transfer.fromWorker = fromWorker;
    return transfer;
}

// A graph with no source gets 0 here; TransferPixelsToGraph rejects such a graph anyway.
int BlendGraphFlag(const GRAPHRECORD* graph) {
    return graph->source != nullptr ? graph->source->request.blendGraphImage : 0;
}

}  // namespace

int UploadImageToGraph(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int x, int y, int graph,
                       int colorKey, int fromWorker) {
    // Nothing is recorded or transferred before the screen is initialised.
    if (g_screenState.initialised == 0) return -1;
    GRAPHRECORD* entry = GetGraphEntry(graph, fromWorker);
    if (entry == nullptr) return -1;
    // The graph's place in its first image is recorded before the transfer, so it stays even when
    // the transfer fails.
    entry->firstImageX = x;
    entry->firstImageY = y;
    // A graph-sized rectangle starting at (x, y) in the image goes to the graph's (0, 0); e.g.
    // x=32, y=16 on a 64x48 graph gives {32, 16, 96, 64}, and a negative x is clipped later by
    // ClipToImage, which shifts the destination.
    PIXELTRANSFER transfer =
        MakeTransfer(graph, image, alphaImage, INTRECT{x, y, x + entry->width, y + entry->height}, 0, 0,
                     colorKey, fromWorker);
    transfer.blendGraph = BlendGraphFlag(entry);
    return TransferPixelsToGraph(transfer);
}

int UploadImageToGraphAndKeep(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int x, int y,
                              int graph) {
    // Colour keying is always on here and the call runs as the main thread; a failed upload
    // returns before any restore data is stored.
    if (UploadImageToGraph(image, alphaImage, x, y, graph, 1, 0) != 0) return -1;
    const std::int32_t noRestore = GetNoRestoreDataFlag() != 0 || image == nullptr ? 1 : 0;
    GRAPHRESTORESOURCE source{};
    source.colorImage = image;
    source.alphaImage = alphaImage;
    source.sourceGraph = -1;
    // A graph that cannot keep its images still holds its pixels; only a later restore would miss them.
    StoreGraphRestoreData(&noRestore, graph, source, 0);
    return 0;
}

int UploadImageToGraphRect(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, const INTRECT* rect, int x,
                           int y, int graph, int fromWorker) {
    // A null rectangle fails before the graph is looked up.
    if (rect == nullptr || g_screenState.initialised == 0) return -1;
    GRAPHRECORD* entry = GetGraphEntry(graph, fromWorker);
    if (entry == nullptr) return -1;
    // The image point that would fall on the graph's (0, 0): rect->left 100 drawn at x 20 gives
    // firstImageX 80.
    entry->firstImageX = rect->left - x;
    entry->firstImageY = rect->top - y;
    PIXELTRANSFER transfer = MakeTransfer(graph, image, alphaImage, *rect, x, y, 1, fromWorker);
    transfer.blendGraph = BlendGraphFlag(entry);
    return TransferPixelsToGraph(transfer);
}

int UploadImageToDividedGraphs(const PIXELIMAGE* image, const PIXELIMAGE* alphaImage, int count, int columns,
                               int cellWidth, int cellHeight, const int* graphs, int mirrored, int colorKey,
                               int fromWorker) {
    // Every handle is checked before any graph's firstImage is changed, so one bad handle leaves
    // all of them untouched; graphs must hold count entries.
    if (count <= 0 || columns <= 0) return -1;
    for (int j = 0; j < count; ++j) {
        if (GetGraphEntry(graphs[j], fromWorker) == nullptr) return -1;
    }
    const GRAPHSOURCE* shared = GetGraphEntry(graphs[0], fromWorker)->source;
    bool allShare = true;
    for (int j = 0; j < count; ++j) {
        GRAPHRECORD* entry = GetGraphEntry(graphs[j], fromWorker);
        // Cells run left to right, or right to left when mirrored: with 4 columns, j=5 sits in row
        // 1 and column 1, or column 2 mirrored.
        const int column = mirrored != 0 ? columns - 1 - j % columns : j % columns;
        entry->firstImageX = column * cellWidth;
        entry->firstImageY = j / columns * cellHeight;
        allShare = allShare && entry->source == shared;
    }
    // When every graph shares one storage, a single transfer of the whole storage (image (0,0) to
    // storage (0,0)) writes all its tiles at once, found through graphs[0].
    if (allShare && shared != nullptr) {
        PIXELTRANSFER transfer =
            MakeTransfer(graphs[0], image, alphaImage, INTRECT{0, 0, shared->width, shared->height}, 0, 0,
                         colorKey, fromWorker);
        transfer.blendGraph = shared->request.blendGraphImage;
        transfer.wholeStorage = 1;
        return TransferPixelsToGraph(transfer);
    }
    // Otherwise each graph takes its own cell from its firstImage corner; the first failure stops
    // the loop, leaving earlier graphs already written.
    for (int j = 0; j < count; ++j) {
        GRAPHRECORD* entry = GetGraphEntry(graphs[j], fromWorker);
        if (entry == nullptr) return -1;
        const INTRECT rect{entry->firstImageX, entry->firstImageY, entry->firstImageX + entry->width,
                           entry->firstImageY + entry->height};
        PIXELTRANSFER transfer = MakeTransfer(graphs[j], image, alphaImage, rect, 0, 0, colorKey, fromWorker);
        transfer.blendGraph = BlendGraphFlag(entry);
        if (TransferPixelsToGraph(transfer) != 0) return -1;
    }
    return 0;
}

}  // namespace vorna
