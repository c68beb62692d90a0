// The scene bracket: opened by the first draw after a clear or present, closed by the present, a
// draw-screen change and the device's release.
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

int OpenDeviceScene() {
    if (DeviceExists() == 0 || g_deviceState.sceneOpen != 0) return 0;
    DeviceBeginScene();
    g_deviceState.sceneOpen = 1;
    return 0;
}

int CloseDeviceScene() {
    if (DeviceExists() == 0 || g_deviceState.sceneOpen == 0) return 0;
    DeviceEndScene();
    g_deviceState.sceneOpen = 0;
    return 0;
}

}  // namespace vorna
