/*
 * Checks ComputeTextMetrics against hand-made face tables, with no font file involved. Each case
 * gives a requested height and the metrics expected from scaling the table values.
 */
#include "platform/gdi/text_metrics.h"

#include <gtest/gtest.h>

namespace {

// tables holds the face's table values in font units; height is the request, with a negative value
// asking for the em size.
struct MetricsCase {
    const char* name;
    plat::FaceTables tables;
    int height;
    int expectedHeight;
    int expectedAscent;
    int expectedInternalLeading;
    int expectedExternalLeading;
    int expectedMaxWidth;
};

// The cell of a positive height is the OS/2 extent; the em is what remains after the internal leading.
const MetricsCase kCases[] = {
    {"em equals cell", {1000, 880, 120, 880, -120, 0, 1000, 500}, 16, 16, 14, 0, 0, 16},
    {"cell taller than em", {2048, 1854, 434, 1854, -434, 67, 4096, 904}, 16, 16, 13, 2, 0, 29},
    {"line gap beyond the cell", {1000, 800, 200, 800, -200, 100, 1000, 500}, 20, 20, 16, 0, 2, 20},
    {"negative height is the em", {2048, 1854, 434, 1854, -434, 67, 4096, 904}, -16, 17, 14, 1, 1, 32},
    {"no OS/2 extents use hhea", {1000, 0, 0, 900, -100, 0, 1000, 0}, 10, 10, 9, 0, 0, 10},
};

// In "cell taller than em", the cell spans 1854+434 = 2288 units. At 16 pixels the ascent is
// 1854*16/2288, about 12.96, so 13, and the max width is 4096*16/2288, about 28.6, so 29. Descent
// is not listed per case because it must equal height minus ascent.
TEST(TextMetrics, ComputedFromTheFaceTables) {
    for (const MetricsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const plat::TEXTMETRIC m = plat::ComputeTextMetrics(c.tables, c.height).metrics;
        EXPECT_EQ(m.tmHeight, c.expectedHeight);
        EXPECT_EQ(m.tmAscent, c.expectedAscent);
        EXPECT_EQ(m.tmDescent, m.tmHeight - m.tmAscent);
        EXPECT_EQ(m.tmInternalLeading, c.expectedInternalLeading);
        EXPECT_EQ(m.tmExternalLeading, c.expectedExternalLeading);
        EXPECT_EQ(m.tmMaxCharWidth, c.expectedMaxWidth);
    }
}

// A request height of 0 takes the layer's default request height instead of scaling to zero.
TEST(TextMetrics, HeightZeroStandsForTheDefaultHeight) {
    const plat::FaceTables tables{1000, 880, 120, 880, -120, 0, 1000, 500};
    EXPECT_EQ(plat::ComputeTextMetrics(tables, 0).metrics.tmHeight, plat::kDefaultRequestHeight);
}

}  // namespace
