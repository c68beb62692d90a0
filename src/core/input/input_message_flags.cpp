/*
 * Four calls set or clear the input record's two message flags, each returning 0; nothing in this
 * file reads the flags.
 */
#include "core/input/input_devices.h"
#include "core/input/input_state.h"

namespace vorna {

int SetInputMessageFlagA() {
    g_inputState.messageFlagA = 1;
    return 0;
}

int ClearInputMessageFlagA() {
    g_inputState.messageFlagA = 0;
    return 0;
}

int SetInputMessageFlagB() {
    g_inputState.messageFlagB = 1;
    return 0;
}

int ClearInputMessageFlagB() {
    g_inputState.messageFlagB = 0;
    return 0;
}

}  // namespace vorna
