/*
 * Each fog setter returns early when the value is already held. Otherwise it flushes the vertex
 * batch, so queued vertices still draw with the old fog. It then stores the value in the draw
 * state and, under Direct3D, sends it through the render-state cache.
 */
#include "graphics/draw/fog_settings.h"

#include <algorithm>
#include <cstdint>

#include "graphics/batch/vertex_batch.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

namespace {

constexpr std::uint32_t kOpaqueAlpha = 0xFF000000;

// The cache counts only while Direct3D draws; in software mode the draw state alone decides.
bool AlreadyHeld(bool inDrawState, bool inCache) {
    return inDrawState && (UsesDirect3D() == 0 || inCache);
}

// Clamps before shifting, so one channel cannot spill into the next; Channel(300, 16) gives
// 0x00FF0000.
std::uint32_t Channel(int value, int shift) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
}

}  // namespace

int ChangeFogMode(int mode) {
    if (AlreadyHeld(g_drawState.fog.mode == mode, g_renderCache.fogMode == mode)) return 0;
    FlushVertexBatch(0);
    g_drawState.fog.mode = mode;
    if (UsesDirect3D() != 0) ApplyFogMode(mode);
    return 0;
}

int ChangeFogColor(int red, int green, int blue) {
    // For example, (-5, 128, 300) becomes 0xFF0080FF.
    const std::uint32_t color = kOpaqueAlpha | Channel(red, 16) | Channel(green, 8) | Channel(blue, 0);
    if (AlreadyHeld(g_drawState.fog.color == color, g_renderCache.fogColor == color)) return 0;
    FlushVertexBatch(0);
    g_drawState.fog.color = color;
    if (UsesDirect3D() != 0) ApplyFogColor(color);
    return 0;
}

int ChangeFogRange(float start, float end) {
    // Start and end are compared as a pair by exact float equality, so changing only the end still
    // counts as a change and flushes.
    const bool inDrawState = g_drawState.fog.start == start && g_drawState.fog.end == end;
    const bool inCache = g_renderCache.fogStart == start && g_renderCache.fogEnd == end;
    if (AlreadyHeld(inDrawState, inCache)) return 0;
    FlushVertexBatch(0);
    g_drawState.fog.start = start;
    g_drawState.fog.end = end;
    if (UsesDirect3D() != 0) ApplyFogRange(start, end);
    return 0;
}

}  // namespace vorna
