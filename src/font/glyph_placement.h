// Where a glyph of a text run lands: its box on the target at the pen, unscaled in whole pixels, or
// scaled (texture cache only) in fractional ones; for vertical text the box is turned a quarter clockwise.
#pragma once

#include "font/font_record.h"

namespace vorna {

struct GLYPHBOX {
    int left;
    int top;
    int width;  // on the target
    int height;
};

// The scaled box: the factors stretch the glyph across and along the line as they stretch the screen's
// x and y.
struct GLYPHBOXF {
    double left;
    double top;
    double right;
    double bottom;
};

struct RUNSCALE {
    double x;
    double y;
};

GLYPHBOX PlaceGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, int x, int y, int pen, bool vertical);
GLYPHBOXF PlaceScaledGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, int x, int y, double pen,
                           const RUNSCALE& scale, bool vertical);

// The far corner of a glyph's box.
int BoxRight(const GLYPHBOX& box);
int BoxBottom(const GLYPHBOX& box);

// A finite double truncated toward zero, or the nearest end of the int range.
int TruncateToIntRange(double value);
// A finite or infinite double as a float inside the int range (the draw calls pin their corners there).
float ToDrawPosition(double value);

}  // namespace vorna
