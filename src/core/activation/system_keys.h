// The system-keys-off setting: while the program is active, the hook module at the configured path keeps
// the system's own key combinations (task switching, the system's menus) inside the program.
#pragma once

#include "core/window/window_state.h"

namespace vorna {

// Loads the module and installs its hooks when the window becomes active, removes them and releases the
// module when it becomes inactive; nothing without the setting. A module that is missing or lacks the
// entry point leaves the keys to the system.
void ApplySystemKeysSetting(WINDOWSTATE& state, int active);

// The window's end: hooks still installed (an end while active passes through no deactivation) are
// removed and the module released; a module file the engine wrote for the run is deleted.
void EndSystemKeyHooks(WINDOWSTATE& state);

}  // namespace vorna
