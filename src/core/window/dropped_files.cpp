/*
 * Collects the names of files dropped on the window as heap copies held in the window state, up to
 * kMaxDroppedFiles, and frees them again. Names past the limit or after a failed allocation are
 * not kept, and the drop handle is finished in every case.
 */
#include "platform/window/dropped_files.h"
#include "core/memory/tracked_memory.h"
#include "core/string/string_functions.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"

namespace vorna {

void KeepDroppedFiles(plat::WPARAM wParam) {
    WINDOWSTATE& state = g_windowState;
    const plat::DropHandle drop = plat::DropFromWParam(wParam);
    const std::uint32_t count = plat::CountDroppedFiles(drop);
    for (std::uint32_t i = 0; i < count && state.droppedFileCount < kMaxDroppedFiles; ++i) {
        const char* name = plat::DroppedFileName(drop, i);
        const int length = GetStringLength(name);
        auto* copy =
            static_cast<char*>(AllocTrackedMemory(static_cast<std::size_t>(length) + 1, __FILE__, __LINE__));
        if (copy == nullptr) break;
        CopyString(copy, name);
        state.droppedFiles[state.droppedFileCount++] = copy;
    }
    // Runs even when copying stopped early, so the drop handle is released on every path.
    plat::FinishDrop(drop);
}

int FreeDroppedFileNames() {
    WINDOWSTATE& state = g_windowState;
    for (int i = 0; i < state.droppedFileCount; ++i) {
        FreeTrackedMemory(state.droppedFiles[i]);
        state.droppedFiles[i] = nullptr;
    }
    state.droppedFileCount = 0;
    return 0;
}

}  // namespace vorna
