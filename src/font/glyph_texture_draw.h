// Glyphs drawn from a font's texture cache with the graph drawing calls: the edge image first, then the
// glyph, each tinted through the draw-bright colour; unscaled from the cell in place, scaled stretched.
#pragma once

#include <cstdint>

#include "font/font_record.h"
#include "font/glyph_placement.h"

namespace vorna {

// 0x00RRGGBB draw-bright colours for the edge and the glyph images.
struct GLYPHTINTS {
    std::uint32_t text;
    std::uint32_t edge;
};

void DrawGlyphFromTexture(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOX& box, bool vertical,
                          const GLYPHTINTS& tints);
void DrawScaledGlyphFromTexture(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOXF& box,
                                bool vertical, const GLYPHTINTS& tints);

// The blend graph selection and the draw-bright colour that texture draws change, kept for the end of the
// run.
struct SAVEDDRAWSETTINGS {
    int blendGraph;
    int blendGraphKind;
    int blendRatio;
    int wipePosition;
    int wipeRange;
    std::uint32_t bright;
};

// Keeps the settings and takes the blend graph off, so that glyphs are not wiped.
SAVEDDRAWSETTINGS SaveForTextureDraws();
void RestoreAfterTextureDraws(const SAVEDDRAWSETTINGS& saved);

}  // namespace vorna
