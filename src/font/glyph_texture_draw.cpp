#include "font/glyph_texture_draw.h"

#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {
namespace {

constexpr int kBlendGraphWipe = 1;
constexpr float kPixelCentre = 0.5f;

// A glyph's box in the texture cache: one pixel in from its cell's corner, the cell's margin.
struct CELLSPOT {
    int x;
    int y;
};

CELLSPOT CellSpot(const FONTRECORD& font, const GLYPHSLOT& slot) {
    return CELLSPOT{slot.number / font.cellsPerColumn * font.cellSize + 1,
                    slot.number % font.cellsPerColumn * font.cellSize + 1};
}

// Edged fonts draw the edge image first, under the glyph; each image takes its colour from the
// draw-bright colour, the texture being white.
template <typename DrawImage>
void DrawEdgeThenGlyph(const FONTRECORD& font, const GLYPHTINTS& tints, DrawImage drawImage) {
    if (IsEdgedKind(font.kind) && font.edgeGraph >= 0) {
        SetDrawBrightColor(tints.edge);
        drawImage(font.edgeGraph, false);
    }
    SetDrawBrightColor(tints.text);
    drawImage(font.cacheGraph, true);
}

// The whole cache graph is mapped so that the cell lands turned on the box; the draw area, narrowed to
// the box, keeps every other cell off the screen.
void DrawCellVertical(const FONTRECORD& font, const GLYPHBOX& box, const CELLSPOT& cell, int graph) {
    const float right = static_cast<float>(std::int64_t{BoxRight(box)} + cell.y) - kPixelCentre;
    const float top = static_cast<float>(std::int64_t{box.top} - cell.x) - kPixelCentre;
    // The cache graph of an edged font holds the edge images too, right of the glyphs.
    const bool withEdges = graph == font.cacheGraph && IsEdgedKind(font.kind);
    const float width = static_cast<float>((withEdges ? 2 : 1) * font.cacheWidth);
    const float height = static_cast<float>(font.cacheHeight);
    DrawGraphQuadF(right, top, right, top + width, right - height, top + width, right - height, top, graph,
                   1);
}

// A scaled box falls between pixels, where no draw area can cut the whole graph; the cell is drawn as a
// graph of its own instead.
void DrawCellTurnedScaled(const GLYPHSLOT& slot, const GLYPHBOXF& box, const CELLSPOT& cell, int graph) {
    const int part = CreateSubGraph(cell.x, cell.y, slot.boxWidth, slot.boxHeight, graph);
    if (part == -1) return;
    const float left = ToDrawPosition(box.left - kPixelCentre);
    const float top = ToDrawPosition(box.top - kPixelCentre);
    const float right = ToDrawPosition(box.right - kPixelCentre);
    const float bottom = ToDrawPosition(box.bottom - kPixelCentre);
    DrawGraphQuadF(right, top, right, bottom, left, bottom, left, top, part, 1);
    RemoveGraphHandle(part);
}

}  // namespace

void DrawGlyphFromTexture(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOX& box, bool vertical,
                          const GLYPHTINTS& tints) {
    const CELLSPOT cell = CellSpot(font, slot);
    if (!vertical) {
        DrawEdgeThenGlyph(font, tints, [&](int graph, bool) {
            DrawGraphPart(box.left, box.top, cell.x, cell.y, box.width, box.height, graph, 1, 0);
        });
        return;
    }
    const INTRECT savedArea = g_drawState.drawArea;
    INTRECT narrowed{PinToInt(std::int64_t{box.left} - 1), box.top, PinToInt(std::int64_t{BoxRight(box)} + 1),
                     BoxBottom(box)};
    ClipRectangle(&narrowed, &savedArea);
    if (narrowed.right <= narrowed.left || narrowed.bottom <= narrowed.top) return;
    SetClipArea(narrowed.left, narrowed.top, narrowed.right, narrowed.bottom);
    DrawEdgeThenGlyph(font, tints, [&](int graph, bool) { DrawCellVertical(font, box, cell, graph); });
    SetClipArea(savedArea.left, savedArea.top, savedArea.right, savedArea.bottom);
}

// Turned glyphs are smoothed: the sampling mode becomes bilinear before the first glyph image and stays so
// after the text.
void DrawScaledGlyphFromTexture(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOXF& box,
                                bool vertical, const GLYPHTINTS& tints) {
    const CELLSPOT cell = CellSpot(font, slot);
    if (!vertical) {
        DrawEdgeThenGlyph(font, tints, [&](int graph, bool) {
            DrawGraphPartStretchedF(ToDrawPosition(box.left), ToDrawPosition(box.top),
                                    ToDrawPosition(box.right), ToDrawPosition(box.bottom), cell.x, cell.y,
                                    slot.boxWidth, slot.boxHeight, graph, 1);
        });
        return;
    }
    DrawEdgeThenGlyph(font, tints, [&](int graph, bool glyph) {
        if (glyph) SetSamplingMode(SAMPLING_BILINEAR);
        DrawCellTurnedScaled(slot, box, cell, graph);
    });
}

SAVEDDRAWSETTINGS SaveForTextureDraws() {
    const DRAWSTATE& state = g_drawState;
    const SAVEDDRAWSETTINGS saved{state.blendGraph,   state.blendGraphKind, state.blendRatio,
                                  state.wipePosition, state.wipeRange,      DrawBrightColor()};
    if (saved.blendGraph != -1) SelectBlendGraph(-1, 0, 0, 0);
    return saved;
}

void RestoreAfterTextureDraws(const SAVEDDRAWSETTINGS& saved) {
    if (saved.blendGraph != -1) {
        const bool wipe = saved.blendGraphKind == kBlendGraphWipe;
        SelectBlendGraph(saved.blendGraph, saved.blendGraphKind, wipe ? saved.wipePosition : saved.blendRatio,
                         saved.wipeRange);
    }
    SetDrawBrightColor(saved.bright);
}

}  // namespace vorna
