// The graph handle table's entry callbacks and the handle operations every graph operation uses.
#include <atomic>

#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/memory/tracked_memory.h"

#include "graphics/device/draw_screen_depth.h"
#include "graphics/draw/soft_target.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/screen/screen_state.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr int kDepthGraphNone = -2;

// Read by loads on background workers too.
std::atomic<int> g_noRestoreData{0};

// A source loses the graph's share; the last share releases its textures or its image.
void ReleaseSourceShare(GRAPHSOURCE* source) {
    if (source == nullptr || --source->refCount > 0) return;
    if (IsHardwareSource(source) != 0) {
        ReleaseGraphSourceTextures(source);
    } else {
        ReleaseMemImg(&source->image);
    }
    FreeTrackedMemory(source);
}

// For a slot the selection refuses (the graphics system is down, or no device takes extra targets): the
// record still lets go of the graph, and the software renderer goes back to the target it derives.
void ForgetTargetSlot(int slot, int replacement) {
    g_drawState.renderTargets[slot] = replacement;
    if (slot == 0) SetSoftDrawTarget(nullptr);
}

// A deleted graph must not stay a draw target. Each slot holding it is selected anew, target 0 onto the
// front screen and the others onto none, so that the device and the software renderer stop drawing into it.
void ReleaseGraphAsTarget(int graph) {
    for (int slot = 0; slot < kMaxRenderTargets; ++slot) {
        if (g_drawState.renderTargets[slot] != graph) continue;
        const int replacement = slot == 0 ? DRAWSCREEN_FRONT : -1;
        SelectRenderTargetGraph(slot, replacement);
        if (g_drawState.renderTargets[slot] == graph) ForgetTargetSlot(slot, replacement);
    }
}

// The device must not keep depth-testing against the deleted graph's surface.
void ReleaseGraphAsDepth(int graph) {
    if (g_drawState.depthGraph != graph || g_screenState.initialised == 0) return;
    WaitIfWindowInactive();
    g_drawState.depthGraph = kDepthGraphNone;
    SelectDepthStencilSurface();
}

}  // namespace

int IsHardwareSource(const GRAPHSOURCE* source) {
    return source != nullptr && source->request.hardware != 0 ? 1 : 0;
}

void CaptureGraphCreateSettings(GRAPHCREATESETTINGS* settings) {
    *settings = GRAPHCREATESETTINGS{};
    settings->alphaTestFormat = 1;
    settings->managedPool = 1;
    settings->targetDepthSurface = 1;
}

int SetNoRestoreDataFlag(int flag) {
    g_noRestoreData.store(flag != 0 ? 1 : 0);
    return 0;
}

int GetNoRestoreDataFlag() {
    return g_noRestoreData.load();
}

int InitGraphEntry(HANDLEHEAD* entry) {
    reinterpret_cast<GRAPHRECORD*>(entry)->movie = -1;
    return 0;
}

int FreeGraphEntry(HANDLEHEAD* entry) {
    auto* graph = reinterpret_cast<GRAPHRECORD*>(entry);
    if (graph->movie != -1 && g_engineHooks.removeMovie != nullptr) g_engineHooks.removeMovie(graph->movie);
    graph->movie = -1;
    ReleaseGraphAsTarget(graph->head.handle);
    ReleaseGraphAsDepth(graph->head.handle);
    if (IsHardwareSource(graph->source) == 0 && graph->source != nullptr) ReleaseMemImg(&graph->view);
    ReleaseSourceShare(graph->source);
    graph->source = nullptr;
    for (void*& block : graph->ownedBlocks) {
        FreeTrackedMemory(block);
        block = nullptr;
    }
    ReleaseGraphRestoreData(graph->restore);
    graph->restore = nullptr;
    if (graph->deletionWatch != nullptr) *graph->deletionWatch = 1;
    return 0;
}

int ReturnZero() {
    return 0;
}

int ReturnZeroEntry(HANDLEHEAD*) {
    return 0;
}

int AllocateGraphHandle() {
    return AllocateHandle(&g_screenState.graphTable, -1);
}

int RemoveGraphHandle(int graph) {
    return FreeHandle(&g_screenState.graphTable, graph);
}

GRAPHRECORD* GetGraphEntry(int graph, int acceptLoading) {
    HANDLETABLE* table = &g_screenState.graphTable;
    HANDLEHEAD* head = acceptLoading != 0 ? CheckHandle(table, graph) : CheckLoadedHandle(table, graph);
    return reinterpret_cast<GRAPHRECORD*>(head);
}

int IsGraphLoading(int graph) {
    HANDLEHEAD* head = CheckHandle(&g_screenState.graphTable, graph);
    if (head == nullptr) return -1;
    return PendingLoadCount(head) > 0 ? 1 : 0;
}

int AddGraphPendingLoad(int graph, int job) {
    return AddPendingLoad(&g_screenState.graphTable, graph, job);
}

int RemoveGraphPendingLoad(int graph) {
    return RemovePendingLoad(&g_screenState.graphTable, graph);
}

int WatchGraphDeletion(int graph, std::int32_t* watch) {
    GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    if (entry == nullptr) return -1;
    entry->deletionWatch = watch;
    if (watch != nullptr) *watch = 0;
    return 0;
}

}  // namespace vorna
