// Caller vertex lists drawn on the device. The draw-bright colour and the blend parameter reach these
// vertices through their own colours: a scaled copy is drawn instead when either would change them.
#include <cstring>

#include "core/lifecycle/inactive_wait.h"
#include "core/memory/tracked_memory.h"
#include "graphics/batch/vertex_list_draw.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "softrender/memimg/lookup_tables.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kFullParam = 255;

// The scratch of scaled vertices: tracked memory, grown when too small, never shrunk.
struct VERTEXSCRATCH {
    std::size_t size;
    VERTEX2DTEX* vertices;
};

VERTEXSCRATCH g_vertexScratch;

bool NeedsScaledColors() {
    return DrawBrightColor() != kWhite ||
           (g_drawState.blendMode != BLENDING_OPAQUE && g_drawState.blendParam != kFullParam);
}

bool GrowScratch(std::size_t bytes) {
    if (g_vertexScratch.size >= bytes) return true;
    FreeVertexPolygonScratch();
    void* block = AllocTrackedMemory(bytes, __FILE__, __LINE__);
    if (block == nullptr) return false;
    g_vertexScratch.vertices = static_cast<VERTEX2DTEX*>(block);
    g_vertexScratch.size = bytes;
    return true;
}

std::uint32_t ScaleChannel(std::uint32_t color, int shift, std::uint32_t factor) {
    const std::uint32_t value = (color >> shift) & 0xFF;
    return static_cast<std::uint32_t>(SCALETABLE[factor][value]) << shift;
}

// Red, green and blue by the bright colour's channels, alpha by the blend parameter unless opaque.
std::uint32_t ScaleColor(std::uint32_t color) {
    const std::uint32_t alphaFactor =
        g_drawState.blendMode != BLENDING_OPAQUE ? static_cast<std::uint32_t>(g_drawState.blendParam) : 255;
    return ScaleChannel(color, 24, alphaFactor) | ScaleChannel(color, 16, g_drawState.brightRed) |
           ScaleChannel(color, 8, g_drawState.brightGreen) | ScaleChannel(color, 0, g_drawState.brightBlue);
}

const VERTEX2DTEX* ScaledCopy(const VERTEX2DTEX* vertices, int count) {
    if (!GrowScratch(static_cast<std::size_t>(count) * sizeof(VERTEX2DTEX))) return nullptr;
    std::memcpy(g_vertexScratch.vertices, vertices, static_cast<std::size_t>(count) * sizeof(VERTEX2DTEX));
    for (int i = 0; i < count; ++i) {
        g_vertexScratch.vertices[i].diffuse = ScaleColor(vertices[i].diffuse);
    }
    return g_vertexScratch.vertices;
}

}  // namespace

void FreeVertexPolygonScratch() {
    if (g_vertexScratch.vertices != nullptr) FreeTrackedMemory(g_vertexScratch.vertices);
    g_vertexScratch.vertices = nullptr;
    g_vertexScratch.size = 0;
}

int DrawVertexPolygons(const VERTEX2DTEX* vertices, int count, int primitiveType, int graph,
                       int transparent) {
    if (g_drawState.noDraw != 0) return 0;
    if (vertices == nullptr || count <= 0) return -1;
    const GRAPHRECORD* record = nullptr;
    if (graph != kNoTextureGraph) {
        record = GetGraphEntry(graph, 0);
        if (record == nullptr) return -1;
    }
    WaitIfWindowInactive();
    if (record != nullptr) AdvanceGraphMovie(record);
    const VERTEX2DTEX* drawn = NeedsScaledColors() ? ScaledCopy(vertices, count) : vertices;
    if (drawn == nullptr) return -1;
    if (UsesDirect3D() == 0) return 0;
    return RunDrawBrackets(g_drawState.drawArea, true, [&] {
        return DrawVerticesOnDevice(record, drawn, count, primitiveType, transparent);
    });
}

}  // namespace vorna
