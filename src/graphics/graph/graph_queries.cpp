// Graph and screen queries, and the public graph calls built on the graph table.
#include "graphics/graph/graph_queries.h"

#include "core/lifecycle/run_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "vorna.h"

namespace vorna {

namespace {

// The mode QueryScreenMode reports while either small-screen emulation flag is set, in place of
// the device size.
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;

// Either out-pointer may be null, so a caller can ask for only the width or only the height; a
// null pointer is skipped.
void Answer(int* width, int* height, int w, int h) {
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

}  // namespace

int QueryGraphSize(int graph, int* width, int* height) {
    // Both screen handles answer with the device size without being looked up in the graph table.
    if (graph == DRAWSCREEN_BACK || graph == DRAWSCREEN_FRONT) {
        Answer(width, height, g_screenState.deviceWidth, g_screenState.deviceHeight);
        return 0;
    }
    // A 1 here accepts a graph whose background load has not ended, since only the recorded size
    // is read.
    const GRAPHRECORD* entry = GetGraphEntry(graph, 1);
    if (entry == nullptr) return -1;
    Answer(width, height, entry->width, entry->height);
    return 0;
}

int QueryGraphTextureSize(int graph, int* width, int* height) {
    // Unlike QueryGraphSize, this refuses a graph that is still loading and returns -1 for it.
    const GRAPHRECORD* entry = GetGraphEntry(graph, 0);
    if (entry == nullptr) return -1;
    // A hardware source answers with its first tile's texture size, which can be larger than the
    // part the image uses. Software sources and sources without tiles answer with the graph's own
    // size. A derived graph reports its source's first tile.
    if (IsHardwareSource(entry->source) != 0 && entry->source->tileCount > 0) {
        const GRAPHSOURCETILE& first = entry->source->tiles[0];
        Answer(width, height, first.textureWidth, first.textureHeight);
    } else {
        Answer(width, height, entry->width, entry->height);
    }
    return 0;
}

int QueryScreenMode(int* width, int* height, int* colorBits) {
    // Either flag forces 320x240 whatever the device size; the colour bits always come from the
    // screen state.
    if (g_drawState.smallScreenEmulation != 0 || g_autoSmallScreenEmulation != 0) {
        Answer(width, height, kSmallWidth, kSmallHeight);
    } else {
        Answer(width, height, g_screenState.deviceWidth, g_screenState.deviceHeight);
    }
    if (colorBits != nullptr) *colorBits = g_screenState.colorBits;
    return 0;
}

int IsHardwareDrawingRequested() {
    return g_screenState.softwareOnly != 0 ? 0 : 1;
}

int SetHardwareDrawingFlag(int flag) {
    // Only before start-up: once the run state is initialised, the call returns -1 and the drawing
    // path stays as it was. A flag of 0 selects software-only drawing, and any other value selects
    // hardware.
    if (g_runState.initialised != 0) return -1;
    g_screenState.softwareOnly = flag == 0 ? 1 : 0;
    return 0;
}

}  // namespace vorna

// The exported calls outside the namespace forward to the vorna functions with the same arguments
// and results.
int GetGraphSize(int graph, int* width, int* height) {
    return vorna::QueryGraphSize(graph, width, height);
}

int GetGraphTextureSize(int graph, int* width, int* height) {
    return vorna::QueryGraphTextureSize(graph, width, height);
}

int GetScreenMode(int* width, int* height, int* colorBits) {
    return vorna::QueryScreenMode(width, height, colorBits);
}

int SetUseHardwareDrawing(int flag) {
    return vorna::SetHardwareDrawingFlag(flag);
}

int DeleteGraph(int graph) {
    return vorna::RemoveGraphHandle(graph);
}

int DeriveGraph(int x, int y, int width, int height, int sourceGraph) {
    return vorna::CreateSubGraph(x, y, width, height, sourceGraph);
}
