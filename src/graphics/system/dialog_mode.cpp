// Dialog boxes over the device: a menu or a dialog of the window system can only show over a device that
// lets them, so the device's dialog mode follows the menu's and the window procedure's requests.
#include "core/window/window_state.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"

namespace vorna {

int SetDeviceDialogMode(int flag) {
    if (DeviceExists() == 0) return 0;
    CloseDeviceScene();
    DeviceSetDialogBoxMode(flag);
    return 0;
}

int SetMenuDialogMode(int flag) {
    g_windowState.menuDialogMode = flag;
    if (g_screenState.hardware == 0 || DeviceExists() == 0) return 0;
    // The mode is switched off first so that a device in either state ends in the one asked for.
    DeviceSetDialogBoxMode(0);
    if (flag != 0) DeviceSetDialogBoxMode(1);
    return 0;
}

int GetMenuDialogMode() {
    return g_windowState.menuDialogMode;
}

}  // namespace vorna
