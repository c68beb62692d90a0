// The mask handle table and the module's start and end.
#include "core/handle/handle_types.h"
#include "core/memory/tracked_memory.h"
#include "graphics/mask/mask.h"

namespace vorna {

// The one mask state shared by every mask file: the handle table, the on/off flags, the mask
// buffer, the software drawing screen and the device textures.
MASKSTATE g_maskState;

// Returns -1 when the table is already up or cannot be set up; tableReady is set only after
// success, so a failed start can be tried again. FreeMaskBuffer is the table's free callback for
// each entry.
int StartUpMaskHandles() {
    if (g_maskState.tableReady != 0) return -1;
    if (SetUpHandleTableOfType(&g_maskState.table, HTYPE_MASK, sizeof(MASKENTRY), nullptr, FreeMaskBuffer) !=
        0) {
        return -1;
    }
    g_maskState.tableReady = 1;
    return 0;
}

int FreeMaskBuffer(HANDLEHEAD* entry) {
    auto* mask = reinterpret_cast<MASKENTRY*>(entry);
    FreeTrackedMemory(mask->image);
    mask->image = nullptr;
    return 0;
}

// The mask screen is switched off before its buffers are freed, and both flags are cleared before
// the handles and then the table itself go.
int ShutDownMaskHandles() {
    MASKSTATE& state = g_maskState;
    if (state.tableReady == 0) return -1;
    if (state.useSetting != 0) EnableMaskScreen(0);
    FreeMaskScreenBuffers();
    state.screenWanted = 0;
    state.active = 0;
    FreeAllHandles(&state.table, nullptr);
    state.tableReady = 0;
    return ShutDownHandleTable(&state.table);
}

int IsMaskScreenInUse() {
    return g_maskState.useSetting;
}

// Turns the setting back on but leaves the mask inactive until EnableMaskScreen works out active
// again.
int ResetMaskSettings() {
    g_maskState.useSetting = 1;
    g_maskState.active = 0;
    return 0;
}

}  // namespace vorna
