#include "graphics/draw/soft_target.h"

#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/mask/mask.h"
#include "graphics/system/graphics_system.h"

namespace vorna {

namespace {

MEMIMG* g_softTargetSetting = nullptr;

}  // namespace

MEMIMG* SoftDrawTarget() {
    if (g_softTargetSetting != nullptr) return g_softTargetSetting;
    if (g_maskState.active != 0 && g_maskState.imageMade != 0) return &g_maskState.drawScreen;
    GRAPHRECORD* graph = GetGraphEntry(g_drawState.renderTargets[0], 1);
    if (graph != nullptr) return &graph->view;
    return &g_softScreens.screen;
}

void SetSoftDrawTarget(MEMIMG* target) {
    g_softTargetSetting = target;
}

// Looked up at each draw rather than kept: a deleted blend graph then leaves no stale image behind.
const MEMIMG* SoftBlendGraph() {
    if (g_drawState.blendGraph == -1) return nullptr;
    const GRAPHRECORD* graph = GetGraphEntry(g_drawState.blendGraph, 0);
    return graph != nullptr ? &graph->view : nullptr;
}

}  // namespace vorna
