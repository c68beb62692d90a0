/*
 * Reads the names of a DropRecord handed over in WM_DROPFILES; a null handle has no files.
 * FinishDrop deletes the record, ending every name pointer taken from it.
 */
#include "platform/window/dropped_files.h"

#include "platform/window/window_system.h"

namespace plat {

std::uint32_t CountDroppedFiles(DropHandle drop) {
    return drop == nullptr ? 0 : static_cast<std::uint32_t>(drop->names.size());
}

const char* DroppedFileName(DropHandle drop, std::uint32_t index) {
    if (drop == nullptr || index >= drop->names.size()) return nullptr;
    return drop->names[index].c_str();
}

void FinishDrop(DropHandle drop) {
    delete drop;
}

}  // namespace plat
