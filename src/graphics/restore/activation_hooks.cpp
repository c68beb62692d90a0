#include "graphics/restore/activation_hooks.h"

#include "core/activation/activation.h"
#include "graphics/device/device_state.h"
#include "graphics/present/present.h"
#include "graphics/restore/device_restore.h"

namespace vorna {

namespace {

int CloseSceneAndRestoreIfLost() {
    if (DeviceExists() == 0) return 0;
    CloseDeviceScene();
    if (IsDeviceLost() == 1) RestoreGraphicsDevice();
    return 0;
}

int GiveUpGraphicsDevice() {
    ShutDownGraphicsDevice();
    return 0;
}

}  // namespace

void InstallGraphicsActivationHooks() {
    g_activationHooks.closeDeviceSceneAndRestoreIfLost = CloseSceneAndRestoreIfLost;
    g_activationHooks.restoreGraphicsDevice = RestoreGraphicsDevice;
    g_activationHooks.shutDownGraphicsDevice = GiveUpGraphicsDevice;
}

void RemoveGraphicsActivationHooks() {
    g_activationHooks.closeDeviceSceneAndRestoreIfLost = nullptr;
    g_activationHooks.restoreGraphicsDevice = nullptr;
    g_activationHooks.shutDownGraphicsDevice = nullptr;
}

}  // namespace vorna
