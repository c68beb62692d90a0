/*
 * Fills the activation hook table with the graphics handlers and clears it again. The handlers
 * close the scene and rebuild a lost device, run a full rebuild, give up the device, and report
 * whether a restore handler is set. Removing the hooks leaves every pointer null.
 */
#include "graphics/restore/activation_hooks.h"

#include "core/activation/activation.h"
#include "core/lifecycle/run_state.h"
#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "core/window/window_state.h"
#include "graphics/device/device_state.h"
#include "graphics/present/present.h"
#include "graphics/restore/device_restore.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

// Without a device nothing happens; a rebuild runs only when IsDeviceLost returns exactly 1.
int CloseSceneAndRestoreIfLost() {
    if (DeviceExists() == 0) return 0;
    CloseDeviceScene();
    if (IsDeviceLost() == 1) RestoreGraphicsDevice();
    return 0;
}

// The desktop is given back to the user while the program is away from its full screen.
int GiveUpGraphicsDevice() {
    ShutDownGraphicsDevice();
    // On Vista or later, or when drawing in software, the display mode is restored and the main
    // window is minimised.
    if (g_systemInfo.osVersionCode >= OSVER_VISTA || g_screenState.hardware == 0) {
        RestoreDisplayMode();
        plat::ShowWindow(g_windowState.mainWindow, plat::ShowCommand::Minimize);
    }
    // Returns 1 only when graphics are on and the screen has been set up.
    return g_runState.graphicsOff == 0 && g_screenState.initialised != 0 ? 1 : 0;
}

}  // namespace

void InstallGraphicsActivationHooks() {
    g_activationHooks.closeDeviceSceneAndRestoreIfLost = CloseSceneAndRestoreIfLost;
    g_activationHooks.restoreGraphicsDevice = RestoreGraphicsDevice;
    g_activationHooks.shutDownGraphicsDevice = GiveUpGraphicsDevice;
    g_activationHooks.hasGraphRestoreHandler = HasGraphRestoreHandler;
}

void RemoveGraphicsActivationHooks() {
    g_activationHooks.closeDeviceSceneAndRestoreIfLost = nullptr;
    g_activationHooks.restoreGraphicsDevice = nullptr;
    g_activationHooks.shutDownGraphicsDevice = nullptr;
    g_activationHooks.hasGraphRestoreHandler = nullptr;
}

}  // namespace vorna
