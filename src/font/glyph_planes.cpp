/*
 * Lays one glyph outline into a square pair of planes. The glyph plane gets each outline pixel's
 * level, 0 to 16, moved in by the edge size. For each lit pixel, the edge plane gathers that
 * pixel's level into every cell of the edge shape around it. LayOutGlyph clears both planes, reads
 * the outline through OutlineLevel and, when the edge size is above 0, calls SpreadEdge, which
 * applies the chosen gather rule.
 */
#include "font/glyph_planes.h"

#include <algorithm>

#include "font/edge_shape.h"

namespace vorna {
namespace {

constexpr int kTopLevel = 16;

std::uint8_t OutlineLevel(const std::uint8_t* row, int column, int format) {
    // A 1-bit pixel counts as the full level 16; any other format reads one byte per pixel, capped
    // at 16.
    if (format == plat::GGO_BITMAP) return ((row[column / 8] >> (7 - column % 8)) & 1) != 0 ? kTopLevel : 0;
    return std::min<std::uint8_t>(row[column], kTopLevel);
}

std::uint8_t Gather(std::uint8_t edge, std::uint8_t level, EDGEGATHER gather) {
    switch (gather) {
        case EDGEGATHER::Cover:
            return 1;
        case EDGEGATHER::Strongest:
            return std::max<std::uint8_t>(edge, level - 1);
        case EDGEGATHER::Accumulated:
            // E.g. e = 8 and v = 8 give (256 - 64) >> 4 = 12; a level of 16 always gives 16.
            return static_cast<std::uint8_t>((256 - (kTopLevel - edge) * (kTopLevel - level)) >> 4);
    }
    // A value outside the three rules leaves the edge as it was.
    return edge;
}

void SpreadEdge(GLYPHPLANES* planes, int x, int y, std::uint8_t level, int edgeSize, EDGEGATHER gather) {
    const int size = planes->size;
    for (const EDGEOFFSET offset : EdgeShape(edgeSize)) {
        const int ex = x + offset.dx;
        const int ey = y + offset.dy;
        if (ex < 0 || ey < 0 || ex >= size || ey >= size) continue;
        std::uint8_t& edge = planes->edge[ey * size + ex];
        edge = Gather(edge, level, gather);
    }
}

}  // namespace

void LayOutGlyph(GLYPHPLANES* planes, int size, const std::uint8_t* outline, int pitch, int width, int height,
                 int format, int edgeSize, EDGEGATHER gather) {
    planes->size = size;
    planes->glyph.assign(static_cast<std::size_t>(size) * size, 0);
    planes->edge.assign(static_cast<std::size_t>(size) * size, 0);
    const int margin = edgeSize;
    // Cutting at size - margin keeps the glyph inside the planes; pixels past it are dropped and
    // spread no edge.
    const int rows = std::min(height, size - margin);
    const int columns = std::min(width, size - margin);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = outline + static_cast<std::ptrdiff_t>(r) * pitch;
        for (int c = 0; c < columns; ++c) {
            const std::uint8_t level = OutlineLevel(row, c, format);
            if (level == 0) continue;
            planes->glyph[(margin + r) * size + margin + c] = level;
            if (edgeSize > 0) SpreadEdge(planes, margin + c, margin + r, level, edgeSize, gather);
        }
    }
}

}  // namespace vorna
