// The text metrics of a face at a requested height, computed from its OS/2 and hhea tables as the
// system's font interface computes them: a positive height is the cell (the OS/2 ascent plus descent), a
// negative one the character height (the em).
#pragma once

#include "platform/gdi/gdi_font.h"

namespace plat {

struct FaceTables {
    int unitsPerEm;
    int winAscent;   // OS/2 usWinAscent
    int winDescent;  // OS/2 usWinDescent
    int hheaAscender;
    int hheaDescender;  // negative below the baseline
    int hheaLineGap;
    int advanceWidthMax;
    int averageWidth;  // OS/2 xAvgCharWidth
};

struct ScaledMetrics {
    TEXTMETRIC metrics;
    double pixelsPerEm;  // the scale the outlines are drawn at
};

// The height a request of 0 stands for.
inline constexpr int kDefaultRequestHeight = 12;

ScaledMetrics ComputeTextMetrics(const FaceTables& tables, int height);

}  // namespace plat
