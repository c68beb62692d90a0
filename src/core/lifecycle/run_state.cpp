/*
 * Global run flags behind small accessors; the quit and background-loading setters always return
 * 0.
 */
#include "core/lifecycle/run_state.h"

namespace vorna {

ENGINERUNSTATE g_runState;

int SetQuitState() {
    g_runState.quitting = 1;
    return 0;
}

int ClearQuitState() {
    g_runState.quitting = 0;
    return 0;
}

int IsQuitting() {
    return g_runState.quitting;
}

int SetBackgroundLoading(int flag) {
    g_runState.backgroundLoading = flag;
    return 0;
}

int GetBackgroundLoading() {
    // Any non-zero flag reads as 1.
    return g_runState.backgroundLoading != 0 ? 1 : 0;
}

}  // namespace vorna
