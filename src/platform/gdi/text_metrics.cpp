/*
 * Turns a face's unscaled table values into pixel text metrics and the pixels-per-em that its
 * outlines are drawn at. It is pure arithmetic with no state, and every value is rounded to the
 * nearest pixel.
 */
#include "platform/gdi/text_metrics.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

int Scale(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

// A face without usable OS/2 extents falls back to its hhea extents.
int CellUnits(const FaceTables& tables) {
    const int cell = tables.winAscent + tables.winDescent;
    return cell > 0 ? cell : std::max(1, tables.hheaAscender - tables.hheaDescender);
}

}  // namespace

ScaledMetrics ComputeTextMetrics(const FaceTables& tables, int height) {
    if (height == 0) height = kDefaultRequestHeight;
    const int cellUnits = CellUnits(tables);
    const int unitsPerEm = std::max(1, tables.unitsPerEm);
    // Example: a face with 1000 units per em and win extents of 1000 + 200, asked for height 12,
    // gets 10 pixels per em; a negative height is the em itself.
    const double pixelsPerEm =
        height > 0 ? static_cast<double>(height) * unitsPerEm / cellUnits : static_cast<double>(-height);
    const double scale = pixelsPerEm / unitsPerEm;
    const bool hasWinExtents = tables.winAscent + tables.winDescent > 0;
    const int ascentUnits = hasWinExtents ? tables.winAscent : tables.hheaAscender;

    ScaledMetrics result{};
    TEXTMETRIC& m = result.metrics;
    m.tmAscent = Scale(ascentUnits, scale);
    // The descent is the cell minus the ascent. In the example that gives ascent 10 and descent 2,
    // so the height is 12 and the internal leading is 12 - 10 = 2.
    m.tmDescent = Scale(cellUnits - ascentUnits, scale);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = m.tmHeight - static_cast<int>(std::lround(pixelsPerEm));
    // The line gap beyond what the cell already holds over the hhea extents.
    const int hheaExtent = tables.hheaAscender - tables.hheaDescender;
    // Example: hhea extents 800 and -200 with a gap of 200 under a cell of 1200 leave no external
    // leading.
    m.tmExternalLeading = std::max(0, Scale(tables.hheaLineGap - (cellUnits - hheaExtent), scale));
    m.tmMaxCharWidth = Scale(tables.advanceWidthMax, scale);
    m.tmAveCharWidth = Scale(tables.averageWidth, scale);
    result.pixelsPerEm = pixelsPerEm;
    return result;
}

}  // namespace plat
