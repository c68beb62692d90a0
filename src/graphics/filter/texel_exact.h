// The texel-exact flag: whether a shader pass that writes where it reads may draw straight into its
// destination. The graphics start-up decides it by inverting a small graph in place and reading it back.
#pragma once

#include "softrender/pixel/pixel_image.h"

namespace vorna {

int GetTexelExactFlag();
// The graphics start-up's step: the flag cleared, then decided by the self test when the device runs the
// filters as shader passes.
void DecideTexelExactFlag();
void SetTexelExactFlag(int flag);
// Inverts an 8 x 8 drawable graph in place with the flag set for the run, and keeps the flag set only
// when the inverted pixels came back exact. 0, or -1 when the graph or an image could not be made (the
// flag is then clear).
int RunFilterSelfTest();
// 1 when every colour channel of the self test's diagonal pixels in read is the inverse of written
// (written + read within 254..256), else 0.
int IsInvertedExactly(const PIXELIMAGE& written, const PIXELIMAGE& read);

}  // namespace vorna
