// The three calls through which a game drives the engine, and the settings it makes before start-up.
#include <vorna.h>

#include "core/activation/window_mode.h"
#include "core/lifecycle/engine_lock.h"
#include "core/lifecycle/fatal_error.h"
#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/window/window_naming.h"
#include "engine/engine_sequences.h"
#include "engine/subsystem_hooks.h"

namespace vorna {

namespace {

// A fatal error ends the engine as TerminateEngine would, lock included.
int RunFatalEndSequence() {
    RunEndSequence();
    DestroyEngineLock();
    return 0;
}

}  // namespace

}  // namespace vorna

int InitializeEngine() {
    if (vorna::g_runState.initialised == 1) return 0;
    vorna::InstallSubsystemHooks();
    vorna::SetFatalErrorEndSequence(vorna::RunFatalEndSequence);
    vorna::LockEngine();
    const int result = vorna::RunInitSequence();
    vorna::UnlockEngine();
    return result;
}

int HandleMessages() {
    vorna::LockEngine();
    const int result = vorna::PumpWindowMessages();
    vorna::UnlockEngine();
    return result;
}

int TerminateEngine() {
    if (vorna::g_runState.initialised == 0) return 0;
    vorna::LockEngine();
    const int result = vorna::RunEndSequence();
    vorna::UnlockEngine();
    vorna::DestroyEngineLock();
    return result;
}

int SetWindowTitle(const char* text) {
    return vorna::SetWindowTitle(text);
}

int ChangeWindowMode(int flag) {
    return vorna::ChangeWindowMode(flag);
}
