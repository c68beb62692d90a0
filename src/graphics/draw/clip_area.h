// The draw area: the rectangle of the draw screen every draw is clipped to.
#pragma once

namespace vorna {

// Corners in any order, clamped into the draw screen. 0; -1 when the draw-screen graph is invalid or, with
// Direct3D drawing, there is no device (the area is stored all the same).
int SetClipArea(int x1, int y1, int x2, int y2);

}  // namespace vorna
