// Clipping a filter or blend request to its source and destination graphs.
#pragma once

namespace vorna {

// The rectangle and positions of a request; x2, y2 exclusive.
struct FILTERRECT {
    int x1, y1, x2, y2;
    int blendX, blendY;
    int destX, destY;
};

// Moves the rectangle and positions so that both the source rectangle and its result at the destination
// lie inside their graphs. The result is the source rectangle divided by shrink (the down-scale factor, 1
// for every other type). 1 when something is left to do, else 0.
int ClipFilterRect(FILTERRECT* rect, int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                   int shrink);

}  // namespace vorna
