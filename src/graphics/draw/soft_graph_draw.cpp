/*
 * Each routine hands a graph's memory image to the software renderer, drawing on SoftDrawTarget
 * and, where blending applies, with SoftBlendGraph. Both are looked up on every call, so a change
 * of draw screen or blend graph takes effect at the next draw.
 */
#include "graphics/draw/soft_graph_draw.h"

#include "core/string/numeric.h"
#include "graphics/draw/soft_target.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_entry.h"

namespace vorna {

int BlitGraphToSoftScreen(int x, int y, int transparent, const GRAPHRECORD* graph) {
    // The blit's own result is not checked; the result is always 0.
    BlendBlitMemImg(SoftDrawTarget(), &graph->view, x, y, transparent, SoftBlendGraph());
    return 0;
}

int StretchGraphToSoftScreen(int x1, int y1, int x2, int y2, const GRAPHRECORD* graph, int transparent) {
    return StretchMemImgToTarget(SoftDrawTarget(), &graph->view, x1, y1, x2, y2, transparent,
                                 SoftBlendGraph());
}

int MapGraphQuadToSoftScreen(const GRAPHRECORD* graph, int xA, int yA, int xB, int yB, int xC, int yC, int xD,
                             int yD, int transparent) {
    return MapMemImgQuadToTarget(SoftDrawTarget(), &graph->view, xA, yA, xB, yB, xC, yC, xD, yD, transparent,
                                 SoftBlendGraph());
}

int MapGraphQuadToSoftScreenF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const GRAPHRECORD* graph, int transparent) {
    // Each corner is truncated toward zero, so -1.7 becomes -1 and 2.9 becomes 2.
    return MapGraphQuadToSoftScreen(graph, TruncateFloatToInt(x1), TruncateFloatToInt(y1),
                                    TruncateFloatToInt(x2), TruncateFloatToInt(y2), TruncateFloatToInt(x3),
                                    TruncateFloatToInt(y3), TruncateFloatToInt(x4), TruncateFloatToInt(y4),
                                    transparent);
}

int FillBoxOnSoftScreen(int x1, int y1, int x2, int y2, std::uint32_t color) {
    return FillBoxOnTarget(SoftDrawTarget(), x1, y1, x2, y2, color);
}

int FrameBoxOnSoftScreen(int x1, int y1, int x2, int y2, std::uint32_t color) {
    // Only the frame takes the software blend parameter; the fill passes the colour alone.
    return FrameBoxOnTarget(SoftDrawTarget(), x1, y1, x2, y2, color, g_softDrawState.blendParam);
}

}  // namespace vorna
