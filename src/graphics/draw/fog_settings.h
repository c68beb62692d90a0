// The public fog setters: each stores its value in the draw state and, with Direct3D drawing, sends it
// through the render-state cache. A value both already hold changes nothing (not even the batch).
#pragma once

namespace vorna {

// 0 none, 1 exponential, 2 exponential squared, 3 linear. 0.
int ChangeFogMode(int mode);
// Stored as 0xFFRRGGBB, each channel clamped to 0..255. 0.
int ChangeFogColor(int red, int green, int blue);
int ChangeFogRange(float start, float end);

}  // namespace vorna
