#include "core/input/input_access.h"

#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/window/window_state.h"

namespace vorna {

bool SetUpInsteadOfReading(int* result) {
    // Before start-up and after the end there is no window to read input for; setting the layer up then
    // would leave it running with nothing to end it.
    if (g_runState.initialised == 0) {
        *result = WriteLogText("エンジンが起動していないため入力装置を使用できません\n");
        return true;
    }
    WaitIfWindowInactive();
    if (g_inputState.mode != INPUTMODE_NONE || g_windowState.closing != 0) return false;
    *result = SetUpInputDevices();
    return true;
}

}  // namespace vorna
