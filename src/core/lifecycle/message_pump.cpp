/*
 * Runs the main window's message pump. PumpWindowMessages may clip the cursor, switches the window
 * mode when a switch is pending, dispatches messages in passes, updates the menu's auto-show,
 * handles queued activations and finally calls the frame-services hook. While the window must wait
 * (inactive or minimised, not closing, no activation counted, background running off),
 * RunMessagePasses keeps looping, sleeping around each pass and serving the wait hook and
 * main-thread calls. The quit flag in the window state, set when WM_QUIT arrives, ends the passes
 * and makes the pump return -1.
 */
#include "core/lifecycle/message_pump.h"

#include "core/activation/activation.h"
#include "core/activation/activation_queue.h"
#include "core/activation/window_mode.h"
#include "core/async/main_thread_call.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/menu/menu.h"
#include "core/system/clock.h"
#include "core/window/window_state.h"
#include "platform/os/thread.h"
#include "platform/window/accelerator_table.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog_message.h"
#include "platform/window/message_queue.h"

namespace vorna {

namespace {

// While the window must wait, each pass is preceded by a short sleep and followed by a longer one,
// so a waiting pump cycles about every 25 ms plus the pass itself.
constexpr std::uint32_t kWaitBeforePassMs = 1;
constexpr std::uint32_t kWaitAfterPassMs = 24;

bool IsMainThread() {
    return plat::CurrentThreadId() == g_windowState.mainThreadId;
}

// Inactive or minimised with background running off: callers are held until that changes.
bool WindowMustWait() {
    const WINDOWSTATE& state = g_windowState;
    return state.closing == 0 && state.activationCount == 0 && state.runInBackground == 0 &&
           (state.active == 0 || state.minimised != 0);
}

void ClipCursorToClient() {
    WINDOWSTATE& state = g_windowState;
    // The clip is applied once, in window mode 1 only, and clipCursorApplied then blocks any
    // further clip.
    if (state.clipCursor == 0 || state.active == 0 || state.minimised != 0 || state.windowMode != 1 ||
        state.clipCursorApplied != 0) {
        return;
    }
    plat::Point cursor{};
    if (!plat::GetCursorPos(&cursor)) return;
    const plat::Rect& client = state.clientRect;
    // The cursor is clipped only once it lies inside the client rectangle; the test excludes the
    // left and top edges and includes the right and bottom ones.
    if (cursor.x > client.left && cursor.x <= client.right && cursor.y > client.top &&
        cursor.y <= client.bottom) {
        state.clipCursorApplied = 1;
        plat::ClipCursor(&client);
    }
}

void SwitchWindowModeOnRequest() {
    WINDOWSTATE& state = g_windowState;
    // The request is cleared before the change, so a callback that asks for a switch again sets it
    // anew. Window mode 1 switches to 0, and any other mode switches to 1.
    if (state.pendingModeSwitch != 1 || state.altEnterSwitch != 1 || !IsMainThread()) return;
    state.pendingModeSwitch = 0;
    ChangeWindowMode(state.windowMode != 1 ? 1 : 0);
    if (state.windowModeChangedCallback != nullptr)
        state.windowModeChangedCallback(state.windowModeChangedData);
}

void CarryOutDeferredRepaint() {
    WINDOWSTATE& state = g_windowState;
    const std::int32_t now = GetMillisecondClock();
    // The repaint waits until more than kDeferredRepaintMs have passed since the request. A set
    // inactive image skips the repaint but still clears the request.
    if (state.deferredRepaint == 0 || now - state.deferredRepaintTime <= kDeferredRepaintMs) return;
    const ENGINEHOOKS& hooks = g_engineHooks;
    const bool inactiveImageSet = hooks.isInactiveImageSet != nullptr && hooks.isInactiveImageSet() != 0;
    if (!inactiveImageSet && hooks.repaintScreen != nullptr) hooks.repaintScreen();
    state.deferredRepaintTime = now;
    state.deferredRepaint = 0;
}

// The next message: of any window of the thread, else one posted to the thread, else one of the main
// window.
bool NextMessage(plat::Message* message) {
    if (plat::PeekMessage(message, plat::PeekScope::AnyWindow, nullptr, plat::PeekAction::Keep)) {
        return plat::PeekMessage(message, plat::PeekScope::AnyWindow, nullptr, plat::PeekAction::Remove);
    }
    if (plat::PeekMessage(message, plat::PeekScope::ThreadOnly, nullptr, plat::PeekAction::Remove))
        return true;
    return plat::PeekMessage(message, plat::PeekScope::OneWindow, g_windowState.mainWindow,
                             plat::PeekAction::Remove);
}

// The next message of the window itself. A quit, which every scope sees, stays for the pump to take.
bool TakeMessageOf(plat::WindowHandle window, plat::Message* message) {
    return plat::PeekMessage(message, plat::PeekScope::OneWindow, window, plat::PeekAction::Keep) &&
           message->window == window &&
           plat::PeekMessage(message, plat::PeekScope::OneWindow, window, plat::PeekAction::Remove);
}

// One message each for the modeless dialog and the extra windows, which have no loop of their own.
void ServeDialogAndExtraWindows() {
    const WINDOWSTATE& state = g_windowState;
    plat::Message message{};
    if (state.modelessDialog != nullptr && TakeMessageOf(state.modelessDialog, &message)) {
        plat::IsDialogMessage(state.modelessDialog, message);
    }
    for (int i = 0; i < state.extraWindowCount; ++i) {
        if (TakeMessageOf(state.extraWindows[i], &message)) {
            plat::TranslateMessage(message);
            plat::DispatchMessage(message);
        }
    }
}

bool TakenByDialog(const plat::Message& message) {
    const plat::WindowHandle dialog = g_windowState.modelessDialog;
    return dialog != nullptr && plat::IsDialogMessage(dialog, message);
}

void TranslateAndDispatch(const plat::Message& message) {
    const WINDOWSTATE& state = g_windowState;
    // A message that the accelerator table maps is handled there and is neither translated nor
    // dispatched.
    if (plat::TranslateAccelerator(state.mainWindow, state.accelerator, message)) return;
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
}

enum class PassEnd { Drained, DrainedAfterDispatch, CountReached, Quit };

// Dispatches messages until none is left, 5 were dispatched, or the quit flag is already set. The
// dialog's messages do not count.
PassEnd RunMessagePass(int* count) {
    WINDOWSTATE& state = g_windowState;
    plat::Message message{};
    bool dispatched = false;
    while (NextMessage(&message)) {
        if (!TakenByDialog(message)) {
            // In window mode 1 the active flag follows the low word of WM_ACTIVATEAPP before the
            // message is dispatched, so the wait checks within the same pass already see it.
            if (message.message == plat::WM_ACTIVATEAPP && state.windowMode == 1) {
                state.active = static_cast<std::int32_t>(plat::LowWord(message.wParam));
            }
            // A message taken after the quit flag is already set ends the pass and is not
            // dispatched.
            if (state.quit != 0) return PassEnd::Quit;
            // WM_QUIT sets the flag and the run state's quit, and is then still dispatched.
            if (message.message == plat::WM_QUIT) {
                state.quit = 1;
                SetQuitState();
            }
            TranslateAndDispatch(message);
            // The count lives in the caller across passes; when it reaches kMessagesPerPass it is
            // reset and the pass ends.
            if (++*count == kMessagesPerPass) {
                *count = 0;
                return PassEnd::CountReached;
            }
        }
        // A message taken by the dialog also marks the pass as dispatched, and after every message
        // the dialog and the extra windows are served once.
        dispatched = true;
        ServeDialogAndExtraWindows();
    }
    ServeDialogAndExtraWindows();
    return dispatched ? PassEnd::DrainedAfterDispatch : PassEnd::Drained;
}

void RunMessagePasses() {
    WINDOWSTATE& state = g_windowState;
    int count = 0;
    bool passFinished = false;
    for (;;) {
        // The loop ends once no wait is due and a pass has finished or quit is set; on the first
        // round a pass runs unless quit is already set with no wait due.
        if (!WindowMustWait() && (passFinished || state.quit != 0)) return;
        passFinished = true;
        if (WindowMustWait()) {
            plat::SleepMilliseconds(kWaitBeforePassMs);
            CarryOutDeferredRepaint();
        }
        const PassEnd end = RunMessagePass(&count);
        if (end == PassEnd::Quit) return;
        // A pass that dispatched messages without reaching the count looks again.
        if (end == PassEnd::DrainedAfterDispatch) passFinished = false;
        // While waiting, the wait hook and queued main-thread calls are served on each round,
        // before the long sleep.
        if (WindowMustWait()) {
            if (g_engineHooks.serveWhileWaiting != nullptr) g_engineHooks.serveWhileWaiting();
            ServeMainThreadCalls();
            plat::SleepMilliseconds(kWaitAfterPassMs);
        }
        // Only the main thread keeps looping; any other thread gets one pass per call.
        if (state.quit != 0 || !IsMainThread()) return;
    }
}

void HandleQueuedActivations() {
    ACTIVATIONEVENT event{};
    // Queued activations are handled in order until the queue is empty or the window starts
    // closing; any that remain stay queued.
    while (g_windowState.closing == 0 && TakeActivationEvent(&event)) {
        HandleActivation(event.wParam, event.fromActivateApp);
    }
}

}  // namespace

int PumpWindowMessages() {
    WINDOWSTATE& state = g_windowState;
    // A pump reached again from key input returns 0 without pumping or running the frame services.
    if (state.keyInputReentry != 0) return 0;
    state.pumpRunning = 1;
    ClipCursorToClient();
    if (g_runState.windowless == 0) {
        if (state.mainWindow == nullptr) {
            state.pumpRunning = 0;
            // Without a main window nothing is pumped and the frame services are skipped, but the
            // return still reports a quit.
            return state.quit == 1 ? -1 : 0;
        }
        // In user window mode the passes and the menu update are skipped, while activations and
        // the frame services still run.
        if (state.userWindowMode == 0) {
            SwitchWindowModeOnRequest();
            RunMessagePasses();
            if (IsMainThread() && state.menuAlwaysShown == 0) UpdateMenuAutoShow();
        }
        HandleQueuedActivations();
    }
    // The frame services also run when there is no window.
    if (g_engineHooks.runFrameServices != nullptr) g_engineHooks.runFrameServices();
    state.pumpRunning = 0;
    return state.quit == 1 ? -1 : 0;
}

}  // namespace vorna
