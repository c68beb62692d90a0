// Refilling graphs from their restore data after the device was made anew. The images last loaded from a
// file and from memory are held while the walk goes on, so that the next graph of the same source (the
// cells of a divided image follow one another in the table) takes them without a second load.
#include "graphics/restore/graph_restore_sources.h"

#include <cstring>

#include "core/log/log.h"
#include "graphics/graph/graph_record.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/image/image_load.h"
#include "graphics/load/graph_load.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

struct HELDIMAGES {
    const GRAPHRESTOREDATA* source;  // the restore data they were loaded for; null while none are held
    PIXELIMAGE color;
    PIXELIMAGE alpha;
    std::int32_t hasAlpha;
};

void DropHeld(HELDIMAGES* held) {
    if (held->source != nullptr) {
        FreePixelImage(&held->color);
        FreePixelImage(&held->alpha);
    }
    *held = HELDIMAGES{};
}

bool SameFile(const HELDIMAGES& held, const GRAPHRESTOREDATA& data) {
    return held.source != nullptr && held.source->mirror == data.mirror &&
           std::strcmp(held.source->fullPath, data.fullPath) == 0;
}

bool SameMemory(const HELDIMAGES& held, const GRAPHRESTOREDATA& data) {
    return held.source != nullptr && held.source->mirror == data.mirror &&
           held.source->memoryData == data.memoryData && held.source->alphaMemoryData == data.alphaMemoryData;
}

// 0 when the images are held, -1 when the source could not be loaded.
int LoadHeld(HELDIMAGES* held, const GRAPHRESTOREDATA& data) {
    DropHeld(held);
    const int result = data.fullPath != nullptr
                           ? LoadImagePair(data.fullPath, nullptr, 0, 0, nullptr, 0, ALPHASOURCE_FILE,
                                           &held->color, &held->alpha, data.mirror)
                           : LoadImagePair(nullptr, data.memoryData, data.memorySize, 1, data.alphaMemoryData,
                                           data.alphaMemorySize, ALPHASOURCE_MEMORY, &held->color,
                                           &held->alpha, data.mirror);
    if (result < 0) return -1;
    held->source = &data;
    held->hasAlpha = result == 0 ? 1 : 0;
    return 0;
}

// Transfers use the colour key as loads do.
int ColorKeyFlag() {
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    return settings.build.noTransparentColor == 0 ? 1 : 0;
}

void Upload(const GRAPHRECORD& graph, const PIXELIMAGE* color, const PIXELIMAGE* alpha, int colorKey) {
    UploadImageToGraph(color, alpha, graph.firstImageX, graph.firstImageY, graph.head.handle, colorKey, 0);
}

void RestoreGraph(const GRAPHRECORD& graph, HELDIMAGES* file, HELDIMAGES* memory, int colorKey) {
    const GRAPHRESTOREDATA& data = *graph.restore;
    if (data.fullPath != nullptr) {
        if (!SameFile(*file, data) && LoadHeld(file, data) != 0) {
            WriteLogFormat("ファイル:%s がロードできませんでした", data.fullPath);
            return;
        }
        Upload(graph, &file->color, file->hasAlpha != 0 ? &file->alpha : nullptr, colorKey);
    } else if (data.memoryData != nullptr) {
        if (!SameMemory(*memory, data) && LoadHeld(memory, data) != 0) {
            WriteLogText("メモリからの画像データのローができませんでした\n");
            return;
        }
        Upload(graph, &memory->color, memory->hasAlpha != 0 ? &memory->alpha : nullptr, colorKey);
    } else if (data.colorImage != nullptr) {
        Upload(graph, data.colorImage, data.alphaImage, colorKey);
    }
}

}  // namespace

int RestoreGraphsFromSources() {
    WriteLogText("グラフィックを復帰します\n");
    const HANDLETABLE& table = g_screenState.graphTable;
    HELDIMAGES file{};
    HELDIMAGES memory{};
    const int colorKey = ColorKeyFlag();
    if (table.setUp != 0 && table.liveCount != 0) {
        for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
            const auto* graph = reinterpret_cast<const GRAPHRECORD*>(table.slots[index]);
            if (graph != nullptr && graph->restore != nullptr) RestoreGraph(*graph, &file, &memory, colorKey);
        }
    }
    DropHeld(&file);
    DropHeld(&memory);
    return WriteLogText("グラフィックの復帰が完了しました\n");
}

}  // namespace vorna
