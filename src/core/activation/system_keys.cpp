/*
 * Loads the hook module on activation and passes its entry point the SDL window and both hook
 * slots. On deactivation or at the end it removes each hook and frees the module.
 */
#include "core/activation/system_keys.h"

#include "core/log/log.h"
#include "platform/os/file.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

void InstallSystemKeyHooks(WINDOWSTATE& state) {
    // A loaded module means the hooks are already in place, so a repeated activation installs
    // nothing twice.
    if (state.systemKeyHookLibrary != nullptr) return;
    state.systemKeyHookLibrary = plat::LoadSharedLibrary(state.systemKeyHookLibraryPath);
    if (state.systemKeyHookLibrary == nullptr) {
        WriteLogFormat("システムキーフックモジュール %s を読み込めませんでした\n",
                       state.systemKeyHookLibraryPath);
        return;
    }
    const auto setHooks = reinterpret_cast<plat::SetSystemKeyHooksFunction>(
        plat::FindSharedLibraryFunction(state.systemKeyHookLibrary, plat::kSystemKeyHookEntry));
    // Without the entry point the module stays loaded with both slots empty until the next
    // removal.
    if (setHooks != nullptr) {
        setHooks(plat::GetSdlWindow(state.mainWindow), &state.systemKeyHooks[0], &state.systemKeyHooks[1]);
    }
}

void RemoveSystemKeyHooks(WINDOWSTATE& state) {
    for (plat::SystemKeyHook*& hook : state.systemKeyHooks) {
        plat::RemoveSystemKeyHook(hook);
        hook = nullptr;
    }
    plat::FreeSharedLibrary(state.systemKeyHookLibrary);
    state.systemKeyHookLibrary = nullptr;
}

}  // namespace

// The older systems' way (telling the system a screen saver runs) has no counterpart here: every system
// this program reports uses the hook module.
void ApplySystemKeysSetting(WINDOWSTATE& state, int active) {
    if (state.systemKeysOff == 0) return;
    if (active != 0) {
        InstallSystemKeyHooks(state);
    } else {
        RemoveSystemKeyHooks(state);
    }
}

void EndSystemKeyHooks(WINDOWSTATE& state) {
    RemoveSystemKeyHooks(state);
    // The file is deleted only after the module is freed, and the flag is cleared so a second end
    // does not delete the path again.
    if (state.systemKeyHookLibraryIsTemporary != 0) {
        plat::DeleteFileAtPath(state.systemKeyHookLibraryPath);
        state.systemKeyHookLibraryIsTemporary = 0;
    }
}

}  // namespace vorna
