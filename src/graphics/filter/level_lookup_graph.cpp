/*
 * Keeps one 256 x 1 graph whose texels hold the gamma table for the levels shader. The graph is
 * created when the deletion watch reports it gone, and refilled only when it is new or the gamma
 * has changed.
 */
#include "graphics/filter/level_lookup_graph.h"

#include <cmath>
#include <cstdint>

#include "graphics/filter/level_table.h"
#include "graphics/filter/soft_pixels.h"
#include "graphics/graph/graph_record.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

constexpr double kGammaTolerance = 0.0001;

// Starts as deleted, with a gamma far outside any real value, so the first call both creates and
// fills the graph.
struct LOOKUPGRAPH {
    int graph = -1;
    std::int32_t deleted = 1;  // the deletion watch: set when the graph goes
    double gamma = -10000000.0;
};

LOOKUPGRAPH g_lookup;

int MakeGraph() {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.renderTarget = 0;
    settings.colorBits = 32;
    settings.emptyGraphAlpha = 1;
    const int graph = CreateEmptyGraph(&settings, kLevelTableSize, 1, 0, 0, 0);
    if (graph == -1) return -1;
    // Points the watch at g_lookup.deleted so a later call notices when the graph goes.
    WatchGraphDeletion(graph, &g_lookup.deleted);
    return graph;
}

int Fill(int graph, double gamma) {
    PIXELIMAGE image{};
    if (CreatePixelImageARGB8(kLevelTableSize, 1, &image) != 0) return -1;
    const std::uint8_t* table = GetLevelGammaTable(gamma);
    for (int i = 0; i < kLevelTableSize; ++i) {
        std::uint8_t* pixel = PixelAt(image, i, 0);
        // All four bytes, alpha included, hold entry i.
        for (int c = 0; c < kPixelBytes; ++c) pixel[c] = table[i];
    }
    const int result = UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0);
    // The pixel image is freed whether the upload succeeded or not.
    FreePixelImage(&image);
    return result;
}

}  // namespace

int GetLevelLookupGraph(double gamma) {
    const bool deleted = g_lookup.deleted != 0;
    if (deleted) {
        g_lookup.graph = MakeGraph();
        if (g_lookup.graph == -1) return -1;
    }
    // A new graph is empty, so it is filled whatever the gamma.
    if (deleted || std::fabs(gamma - g_lookup.gamma) > kGammaTolerance) {
        if (Fill(g_lookup.graph, gamma) != 0) return -1;
        g_lookup.gamma = gamma;
    }
    return g_lookup.graph;
}

}  // namespace vorna
