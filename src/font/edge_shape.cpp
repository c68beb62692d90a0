/*
 * Builds, once per edge width, the offsets an edge paints around each glyph pixel. EdgeShape
 * clamps the width into 1..127 and fills that width's function-static vector on first use through
 * MakeShape, which returns the cross for 1 and otherwise expands row widths with ShapeFromRows; a
 * filled vector is never assigned again, so returned spans keep pointing at it.
 */
#include "font/edge_shape.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorna {
namespace {

// Rows of covered pixels, top to bottom, each centred on the glyph pixel's column.
constexpr std::array<int, 5> kWidth2Rows{3, 5, 5, 5, 3};
constexpr std::array<int, 7> kWidth3Rows{1, 5, 5, 7, 5, 5, 1};
constexpr std::array<int, 9> kWidth4Rows{5, 7, 9, 9, 9, 9, 9, 7, 5};
constexpr int kLargestMaskedWidth = 4;
// Offsets fit the signed bytes of EDGEOFFSET.
constexpr int kLargestEdge = 127;

std::vector<EDGEOFFSET> ShapeFromRows(std::span<const int> rows) {
    std::vector<EDGEOFFSET> shape;
    // Rows are centred on the glyph row: the five rows for width 2 give half 2 and dy -2..2, and a
    // row of width 5 gives dx -2..2.
    const int half = static_cast<int>(rows.size()) / 2;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int dx = -rows[row] / 2; dx <= rows[row] / 2; ++dx) {
            shape.push_back({static_cast<std::int8_t>(dx), static_cast<std::int8_t>(row - half)});
        }
    }
    return shape;
}

std::vector<EDGEOFFSET> MakeShape(int edgeSize) {
    switch (edgeSize) {
        case 1:
            return {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        case 2:
            return ShapeFromRows(kWidth2Rows);
        case 3:
            return ShapeFromRows(kWidth3Rows);
        case kLargestMaskedWidth:
            return ShapeFromRows(kWidth4Rows);
        default:
            return ShapeFromRows(std::vector<int>(2 * edgeSize + 1, 2 * edgeSize + 1));
    }
}

}  // namespace

std::span<const EDGEOFFSET> EdgeShape(int edgeSize) {
    static std::array<std::vector<EDGEOFFSET>, kLargestEdge + 1> shapes;
    edgeSize = std::clamp(edgeSize, 1, kLargestEdge);
    std::vector<EDGEOFFSET>& shape = shapes[edgeSize];
    if (shape.empty()) shape = MakeShape(edgeSize);
    return shape;
}

}  // namespace vorna
