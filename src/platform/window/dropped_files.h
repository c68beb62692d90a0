// Files dropped on a window arrive as one WM_DROPFILES whose wParam is a DropHandle; the receiver reads the
// names and must finish the drop to free it. Names are the host's path bytes, unconverted.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

struct DropRecord;
using DropHandle = DropRecord*;

inline DropHandle DropFromWParam(WPARAM wParam) {
    return reinterpret_cast<DropHandle>(wParam);
}

std::uint32_t CountDroppedFiles(DropHandle drop);
// Null for an index past the end; valid until FinishDrop.
const char* DroppedFileName(DropHandle drop, std::uint32_t index);
void FinishDrop(DropHandle drop);

}  // namespace plat
