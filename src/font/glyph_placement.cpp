#include "font/glyph_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "softrender/rect/pinned_int.h"

namespace vorna {
namespace {

constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
constexpr double kHighest = std::numeric_limits<std::int32_t>::max();

}  // namespace

// Positions are pinned to the int range: a glyph pushed past it by a far pen or start is off every target.
GLYPHBOX PlaceGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, int x, int y, int pen, bool vertical) {
    const int along = PinToInt(std::int64_t{vertical ? y : x} + pen + slot.xOffset);
    if (!vertical) {
        return GLYPHBOX{along, PinToInt(std::int64_t{y} + slot.yOffset), slot.boxWidth, slot.boxHeight};
    }
    const std::int64_t right = std::int64_t{x} + font.charHeight - slot.yOffset;
    return GLYPHBOX{PinToInt(right - slot.boxHeight), along, slot.boxHeight, slot.boxWidth};
}

// The pen is not truncated here: a fractional scale places glyphs between pixels. Vertically the box's
// right edge is where the line's top lies after the turn.
GLYPHBOXF PlaceScaledGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, int x, int y, double pen,
                           const RUNSCALE& scale, bool vertical) {
    if (!vertical) {
        const double left = x + pen + slot.xOffset * scale.x;
        const double top = y + slot.yOffset * scale.y;
        return GLYPHBOXF{left, top, left + slot.boxWidth * scale.x, top + slot.boxHeight * scale.y};
    }
    const double right = x + static_cast<double>(font.charHeight - slot.yOffset) * scale.x;
    const double top = y + pen + slot.xOffset * scale.y;
    return GLYPHBOXF{right - slot.boxHeight * scale.x, top, right, top + slot.boxWidth * scale.y};
}

int BoxRight(const GLYPHBOX& box) {
    return PinToInt(std::int64_t{box.left} + box.width);
}

int BoxBottom(const GLYPHBOX& box) {
    return PinToInt(std::int64_t{box.top} + box.height);
}

int TruncateToIntRange(double value) {
    return static_cast<int>(std::clamp(value, kLowest, kHighest));
}

float ToDrawPosition(double value) {
    return static_cast<float>(std::clamp(value, kLowest, kHighest));
}

}  // namespace vorna
