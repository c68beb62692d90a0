// Stretched leaves drawn a row at a time with the blits' vector rows.
#pragma once

#include "softrender/blend_case.h"
#include "softrender/blit_frame.h"
#include "softrender/memimg/memimg.h"
#include "softrender/stretch_frame.h"

namespace vorna {

// Draws the call when its leaf has a row form: a direct source without alpha or bright, in the opaque case
// (with or without the transparent colour), the alpha and inverted-source cases (on XRGB8888 also with
// a blend graph), the add case and on XRGB8888 the multiply fade, with rows of at most kMaxGatheredRow
// pixels. False, drawing nothing, otherwise.
bool RunStretchedRows(const STRETCHFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                      const LEAFFEATURES& features);

inline constexpr int kMaxGatheredRow = 2048;

}  // namespace vorna
