// Freeing an instance's slots, frame lists and frame buffers one piece at a time, by handle or, for the
// delete callback that runs while the handle is going, by entry.
#pragma once

#include "graphics/model/model_entries.h"

namespace vorna {

// The instance as a whole rather than one of its frames.
inline constexpr int kModelWholeInstance = -1;

// -1 for a bad handle, slot, frame or buffer number; 0 otherwise, also when the piece was already free.
int FreeModelInstanceSlot(int model, int slot);
int FreeModelFrameList(int model, int frame);
int FreeModelFrameBuffer(int model, int frame, int buffer);

int FreeModelSlotOf(MODELENTRY* model, int slot);
int FreeModelFrameListOf(MODELENTRY* model, int frame);
int FreeModelFrameBufferOf(MODELENTRY* model, int frame, int buffer);

}  // namespace vorna
