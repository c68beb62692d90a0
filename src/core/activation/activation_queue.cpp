/*
 * A fixed ring buffer in the window state: writes advance activationWrite, reads advance
 * activationRead, both wrapping modulo kActivationQueueSize, and only activationCount tells full
 * from empty, since the indices are equal in both cases.
 */
#include "core/activation/activation_queue.h"

namespace vorna {

bool QueueActivationEvent(int wParam, int fromActivateApp) {
    WINDOWSTATE& state = g_windowState;
    if (state.activationCount >= kActivationQueueSize) return false;
    state.activationQueue[state.activationWrite] = ACTIVATIONEVENT{wParam, fromActivateApp};
    state.activationWrite = (state.activationWrite + 1) % kActivationQueueSize;
    ++state.activationCount;
    return true;
}

bool TakeActivationEvent(ACTIVATIONEVENT* event) {
    WINDOWSTATE& state = g_windowState;
    if (state.activationCount == 0) return false;
    *event = state.activationQueue[state.activationRead];
    state.activationRead = (state.activationRead + 1) % kActivationQueueSize;
    --state.activationCount;
    return true;
}

}  // namespace vorna
