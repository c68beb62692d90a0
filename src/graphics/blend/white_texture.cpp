// The built-in white texture: an RLE true-colour TGA of 8 x 8 opaque white pixels, loaded with the
// colour key 0xFF00FF like any other image.
#include "graphics/blend/white_texture.h"

#include <cstdint>

#include "graphics/graph/graph_record.h"
#include "graphics/image/image_load.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

constexpr std::int32_t kWhiteColorKey = 0xFF00FF;

// Header (type 10, 8 x 8, 32 bits, top-left origin), one run of eight white pixels per row, footer.
constexpr std::uint8_t kWhiteTga[] = {
    0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x20,
    0x28, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x87,
    0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF,
    0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'T',  'R',
    'U',  'E',  'V',  'I',  'S',  'I',  'O',  'N',  '-',  'X',  'F',  'I',  'L',  'E',  '.',  0x00};
static_assert(sizeof(kWhiteTga) == 84);

int g_whiteGraph = -1;

int MakeWhiteGraph() {
    PIXELIMAGE image{};
    if (LoadPixelImage(nullptr, kWhiteTga, sizeof(kWhiteTga), 1, &image, 0) != 0) return -1;
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.transparentColor = kWhiteColorKey;
    int graph = AllocateGraphHandle();
    if (graph >= 0 && (AllocateGraphStorageForImage(&settings, graph, &image, nullptr, 0, 0) != 0 ||
                       UploadImageToGraph(&image, nullptr, 0, 0, graph, 1, 0) != 0)) {
        RemoveGraphHandle(graph);
        graph = -1;
    }
    FreePixelImage(&image);
    return graph;
}

}  // namespace

plat::Direct3DBaseTexture9* GetBuiltInWhiteTexture() {
    const GRAPHRECORD* entry = GetGraphEntry(g_whiteGraph, 0);
    if (entry == nullptr) {
        g_whiteGraph = MakeWhiteGraph();
        entry = GetGraphEntry(g_whiteGraph, 0);
    }
    if (entry == nullptr || entry->tileCount < 1 || entry->tiles[0].sourceTile == nullptr) return nullptr;
    return entry->tiles[0].sourceTile->texture;
}

void ReleaseBuiltInWhiteTexture() {
    if (GetGraphEntry(g_whiteGraph, 0) != nullptr) RemoveGraphHandle(g_whiteGraph);
    g_whiteGraph = -1;
}

}  // namespace vorna
