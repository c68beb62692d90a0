// The images a software filter pass works on: read from the graphs before the pass, the result written
// into the destination graph after it.
#pragma once

#include "graphics/filter/filter_info.h"

namespace vorna {

// Reads the source rectangle of the pass source (and for blends the blend graph's rectangle at the blend
// position) into A8R8G8B8 images, and makes the destination image: a new one of width x height when
// create is not 0, else the destination graph's rectangle of that size at the destination position.
// A negative width or height takes the source rectangle's. 0, or -1 with every image freed.
int PrepareSoftFilterImages(FILTERINFO* info, int create, int width, int height);
// Frees the source and blend images, transfers the destination image into the destination graph at the
// destination position and frees it. 0, or -1 when the transfer failed.
int FinishSoftFilterImages(FILTERINFO* info);
// Frees whatever images the record holds.
void FreeSoftFilterImages(FILTERINFO* info);

}  // namespace vorna
