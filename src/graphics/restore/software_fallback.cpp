// Moving graphs from texture storage to memory images, source by source.
#include "graphics/restore/software_fallback.h"

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// A texture-backed source and the memory-image source that replaces it.
struct MOVEDSOURCE {
    const GRAPHSOURCE* old;
    GRAPHSOURCE* moved;
};

struct GRAPHPLACE {
    std::int32_t sourceX;
    std::int32_t sourceY;
    std::int32_t width;
    std::int32_t height;
};

GRAPHSOURCE* FindMoved(const MOVEDSOURCE* moves, int count, const GRAPHSOURCE* old) {
    for (int i = 0; i < count; ++i) {
        if (moves[i].old == old) return moves[i].moved;
    }
    return nullptr;
}

// The settings the source was made with, as far as a memory image can keep them.
GRAPHCREATESETTINGS SettingsOf(const GRAPHSOURCE& old) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.transparentColor = static_cast<std::int32_t>(old.transparentColor);
    settings.blendGraphImage = old.request.blendGraphImage;
    settings.renderTarget = old.request.renderTarget;
    settings.targetAlpha = old.request.alphaChannel;
    return settings;
}

// A memory image of the whole source, made for this graph; the graph keeps its own place in it.
GRAPHSOURCE* MakeMovedSource(GRAPHRECORD* entry, const GRAPHSOURCE& old) {
    const GRAPHPLACE place{entry->sourceX, entry->sourceY, entry->width, entry->height};
    const int graph = entry->head.handle;
    const GRAPHCREATESETTINGS settings = SettingsOf(old);
    entry->source = nullptr;
    if (AllocateGraphStorage(&settings, graph, old.width, old.height, 0, old.request.alphaChannel, 0, 0, 1,
                             1) != 0) {
        return nullptr;
    }
    entry = GetGraphEntry(graph, 1);
    entry->sourceX = place.sourceX;
    entry->sourceY = place.sourceY;
    entry->width = place.width;
    entry->height = place.height;
    ReleaseMemImg(&entry->view);
    return entry->source;
}

void ShareMovedSource(GRAPHRECORD* entry, GRAPHSOURCE* moved) {
    entry->source = moved;
    ++moved->refCount;
}

// The old source had no textures left; it goes with its last share.
void DropOldShare(GRAPHSOURCE* old) {
    if (--old->refCount == 0) FreeTrackedMemory(old);
}

}  // namespace

int MoveGraphsToSoftware() {
    const HANDLETABLE& table = g_screenState.graphTable;
    if (table.setUp == 0 || table.liveCount == 0) return 0;
    const int span = table.highestIndex - table.lowestIndex + 1;
    auto* moves = static_cast<MOVEDSOURCE*>(
        AllocTrackedMemory(sizeof(MOVEDSOURCE) * static_cast<std::size_t>(span), "", __LINE__));
    if (moves == nullptr) return 0;
    int moveCount = 0;
    int movedGraphs = 0;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<GRAPHRECORD*>(table.slots[index]);
        if (entry == nullptr || IsHardwareSource(entry->source) == 0) continue;
        GRAPHSOURCE* old = entry->source;
        const int graph = entry->head.handle;
        entry->tileCount = 0;
        GRAPHSOURCE* moved = FindMoved(moves, moveCount, old);
        if (moved != nullptr) {
            ShareMovedSource(entry, moved);
        } else {
            moved = MakeMovedSource(entry, *old);
            if (moved == nullptr) {
                // The graph went with its storage; the old source loses its share all the same.
                DropOldShare(old);
                WriteLogText("グラフィックのソフトウェア用イメージへの移行に失敗しました\n");
                continue;
            }
            moves[moveCount++] = MOVEDSOURCE{old, moved};
        }
        DropOldShare(old);
        BuildGraphTiles(graph, 1);
        ++movedGraphs;
    }
    FreeTrackedMemory(moves);
    return movedGraphs;
}

}  // namespace vorna
