/*
 * Chooses, for each shader pass, the texture the pass writes. On the first pass it also decides
 * whether the source must first be copied into a work texture that a shader can sample whole. Work
 * textures live in a table indexed by power-of-two exponent and by slot; MakeWorkTexture makes
 * them on demand and reuses them while their handle stays valid. GetFilterWorkTexture picks the
 * output slot from the pass's parity and gives a source copy the other slot, so a pass does not
 * read and write the same work texture.
 */
#include "graphics/filter/filter_work_texture.h"

#include <algorithm>

#include "core/log/log.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/filter_source_copy.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

constexpr int kSizeExponents = 16;
constexpr int kSlotsPerSize = 2;
constexpr int kFirstOfTwoSlot = 0;
constexpr int kLaterSlot = 1;

// 0 means not made yet; as a static, the table starts zeroed.
int g_workTextures[kSizeExponents][kSlotsPerSize];

// Finds the smallest k with 2^k at least size, capped at 15: 300 gives 9 (512), and 0 or 1 give 0.
int SizeExponent(int size) {
    int k = 0;
    while (k + 1 < kSizeExponents && (1 << k) < size) ++k;
    return k;
}

int MakeWorkTexture(int k, int slot) {
    int& graph = g_workTextures[k][slot];
    if (graph > 0 && IsGraphHandleValid(graph) != 0) return graph;
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.renderTarget = 1;
    settings.targetAlpha = 1;
    settings.emptyGraphAlpha = 1;
    const int size = 1 << k;
    graph = CreateEmptyGraph(&settings, size, size, 0, 0, 0);
    // The slot is reset to 0 so the next call tries to create the texture again.
    if (graph == -1) {
        WriteLogFormat("作業用描画可能テクスチャの作成に失敗しました Size:%dx%d", size, size);
        graph = 0;
        return -1;
    }
    return graph;
}

bool IsRenderTarget(int graph) {
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    return entry != nullptr && entry->source != nullptr && entry->source->request.renderTarget != 0;
}

// A shader samples the source through one texture from its (0, 0): anything else is copied first.
bool NeedsSourceCopy(int graph) {
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    // A missing record counts as needing a copy.
    if (entry == nullptr || entry->tileCount != 1) return true;
    const GRAPHTILE& tile = entry->tiles[0];
    return tile.u != 0 || tile.v != 0;
}

int CopySource(int source, int slot, int* copy) {
    int width = 0;
    int height = 0;
    QueryGraphSize(source, &width, &height);
    const int work = MakeWorkTexture(SizeExponent(std::max(width, height)), slot);
    if (work == -1) return -1;
    if (DrawGraphTilesInto(source, work) != 0) return -1;
    *copy = work;
    return 0;
}

}  // namespace

int GetFilterWorkTexture(int workFlag, const FILTERINFO& info, int count, int* source, int* output) {
    if (g_screenState.graphTable.setUp == 0 || IsGraphHandleValid(info.passSource) == 0 ||
        IsGraphHandleValid(info.passDest) == 0) {
        return -1;
    }
    *output = info.passDest;
    if (FilterShadersAvailable() == 0) return 0;
    // True for the pass whose parity matches the count's. With two passes that is pass 0, so the
    // first pass lands in slot 0 and the second may reach the destination.
    const bool firstOfTwo = workFlag != 0 && info.pass % 2 == count % 2;
    // A blend whose layer is its destination would sample texels its own quad has already drawn over.
    const bool layerIsDest = info.isBlend != 0 && info.blendGraph == info.passDest;
    const bool intoWork = (workFlag != 0 && info.passSource == info.passDest) || layerIsDest ||
                          !IsRenderTarget(info.passDest) || firstOfTwo;
    const int outputSlot = firstOfTwo ? kFirstOfTwoSlot : kLaterSlot;
    const bool copied = info.pass == 0 && NeedsSourceCopy(info.passSource);
    if (copied) {
        // When the pass writes a work texture, the copy takes the other slot: outputSlot 0 gives
        // copy slot 1.
        const int copySlot = intoWork ? kSlotsPerSize - 1 - outputSlot : kFirstOfTwoSlot;
        if (CopySource(info.passSource, copySlot, source) != 0) return -1;
    }
    if (!intoWork) return 0;
    int width = 0;
    int height = 0;
    // A copy holds only the graph's size, while an uncopied source is sized by its whole texture.
    if (copied) {
        QueryGraphSize(info.passSource, &width, &height);
    } else {
        QueryGraphTextureSize(info.passSource, &width, &height);
    }
    const int work = MakeWorkTexture(SizeExponent(std::max(width, height)), outputSlot);
    if (work == -1) return -1;
    *output = work;
    return 0;
}

}  // namespace vorna
