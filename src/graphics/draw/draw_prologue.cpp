/*
 * Shared steps of the drawing calls. BeginGraphDraw screens out the no-draw cases, bad graphs and
 * unfit blend graphs before it waits or advances a movie. The bracket helpers open masked drawing
 * and then subtract emulation, and close them in the reverse order. The blend graph is looked up
 * again from g_drawState.blendGraph on every check, so it follows the latest selection.
 */
#include "graphics/draw/draw_prologue.h"

#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/inactive_wait.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/subtract_emulation.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/mask/mask.h"
#include "vorna.h"

namespace vorna {

bool GraphHasDeviceTexture(const GRAPHRECORD* graph) {
    return graph != nullptr && IsHardwareSource(graph->source) != 0;
}

void AdvanceGraphMovie(const GRAPHRECORD* graph) {
    // Needs a non-null graph; the movie hook may be unset, and then nothing happens.
    if (graph->movie != -1 && g_engineHooks.advanceMovieFrame != nullptr)
        g_engineHooks.advanceMovieFrame(graph->movie);
}

const GRAPHRECORD* CurrentBlendGraph() {
    if (g_drawState.blendGraph == -1) return nullptr;
    return GetGraphEntry(g_drawState.blendGraph, 0);
}

int CheckBlendGraphSize(const GRAPHRECORD* graph) {
    const GRAPHRECORD* blend = CurrentBlendGraph();
    // A blend graph with no entry fails in the same way as one smaller than the graph.
    return blend != nullptr && blend->width >= graph->width && blend->height >= graph->height ? 0 : -1;
}

int BeginGraphDraw(int graph, GRAPHRECORD** record) {
    if (g_drawState.noDraw != 0 || g_drawState.drawAreaEmpty != 0) return 0;
    GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    if (entry == nullptr) return -1;
    // The blend check comes before the wait, so a failing draw neither waits nor advances its
    // movie.
    if (g_drawState.blendGraph != -1 && CheckBlendGraphSize(entry) != 0) return -1;
    WaitIfWindowInactive();
    AdvanceGraphMovie(entry);
    *record = entry;
    return kDrawProceeds;
}

bool IsMaskedDrawingOn() {
    return g_maskState.active != 0;
}

// Only draws going to a device that reports no blend-op support emulate subtraction.
bool NeedsSubtractEmulation(bool onDevice) {
    return onDevice && g_drawState.blendMode == BLENDING_SUBTRACT && g_deviceState.blendOpSupported == 0;
}

int OpenDrawBrackets(const INTRECT& rect, bool masked, bool emulated) {
    if (masked) BeginMaskedDrawing(&rect);
    if (emulated) BeginSubtractEmulation(&rect);
    return 0;
}

// The reverse of the opening order, so the subtract emulation ends inside the masked drawing.
int CloseDrawBrackets(const INTRECT& rect, bool masked, bool emulated) {
    if (emulated) EndSubtractEmulation(&rect);
    if (masked) EndMaskedDrawing(&rect);
    return 0;
}

}  // namespace vorna
