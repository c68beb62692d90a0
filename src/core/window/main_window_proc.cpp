// The window procedure of the engine's window class. It runs on the main thread inside the pump's
// dispatch and inside the window layer's sends (activation and size changes arrive that way).
#include "core/activation/activation.h"
#include "core/activation/activation_queue.h"
#include "core/activation/window_mode.h"
#include "core/async/async_workers.h"
#include "core/input/char_queue.h"
#include "core/input/ime.h"
#include "core/input/input_devices.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/menu/menu.h"
#include "core/mouse/mouse.h"
#include "core/system/clock.h"
#include "core/system/system_info.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "platform/os/thread.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"
#include "platform/window/region.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

using namespace plat;

constexpr std::uint32_t kSingleProcessorServeSleepMs = 2;
// Over a full screen the device shows the menu when the cursor comes over the menu bar or the caption, at
// most this many times in a row; the menu bar is hit less than this far from the top of the screen.
constexpr int kMaxMenuAutoShows = 5;
constexpr int kMenuBarHitHeight = 8;
// Messages whose wParam sets (1) or clears (anything else) the input layer's two message flags.
constexpr std::uint32_t kInputMessageA = 0x46F;
constexpr std::uint32_t kInputMessageB = 0x470;

bool AskHook(int (*hook)()) {
    return hook != nullptr && hook() != 0;
}

// Background jobs finish before the activation changes, serving the device calls they wait for.
void WaitForQueuedJobs() {
    const std::uint32_t pause = g_systemInfo.processorCount == 1 ? kSingleProcessorServeSleepMs : 0;
    while (CountAsyncJobs() > 0) {
        ServeMainThreadCalls();
        SleepMilliseconds(pause);
    }
}

void OnActivation(WPARAM wParam, int fromActivateApp) {
    WINDOWSTATE& state = g_windowState;
    if (state.quit == 0 && state.closing == 0) WaitForQueuedJobs();
    const int word = static_cast<int>(static_cast<std::uint32_t>(wParam));
    if (state.pumpRunning != 0 && state.creating == 0 && QueueActivationEvent(word, fromActivateApp)) return;
    HandleActivation(word, fromActivateApp);
}

void OnDestroy() {
    WINDOWSTATE& state = g_windowState;
    if (state.userWindowMode != 0) return;
    WriteLogText("ウインドウが破棄されようとしています\n");
    state.windowDestroyed = 1;
    if (state.noQuitMessage == 0) PostQuitMessage(0);
    state.quit = 1;
    SetQuitState();
    WriteLogText("ソフトを終了する準備が整いました\n");
}

LRESULT OnClose(WindowHandle window) {
    WINDOWSTATE& state = g_windowState;
    if (state.userWindowMode != 0) return 0;
    WriteLogText("ウインドウを閉じようとしています\n");
    if (state.noDestroyOnClose == 0 || state.endingState == ENDINGSTATE_ENDING) DestroyWindow(window);
    if (state.endingState == ENDINGSTATE_RUNNING) state.endingState = ENDINGSTATE_USER_CLOSE;
    return 0;
}

void OnSize(WPARAM wParam) {
    WINDOWSTATE& state = g_windowState;
    RefreshWindowRect();
    state.minimised = wParam == SIZE_MINIMIZED ? 1 : 0;
    if (wParam == SIZE_MAXIMIZED) {
        if (state.altEnterSwitch != 0 && state.inModeChange == 0 && state.creating == 0 &&
            state.windowMode == 1) {
            state.pendingModeSwitch = 1;
        }
        return;
    }
    FitWindowToScreen();
}

// A paint of the whole client area repaints at once; partial paints (a window dragged over ours) repaint
// at most every 64 ms, and the pump completes the last one. The repaint does not wait for the blank.
void RepaintForPaint(const Rect& update) {
    WINDOWSTATE& state = g_windowState;
    Rect client{};
    GetClientRect(GetOutputWindow(), &client);
    const bool whole = update.left <= client.left && update.top <= client.top &&
                       update.right >= client.right && update.bottom >= client.bottom;
    const std::int32_t now = GetMillisecondClock();
    if (!whole) {
        if (state.deferredRepaint == 0) {
            state.deferredRepaint = 1;
            state.deferredRepaintTime = now;
            return;
        }
        if (now - state.deferredRepaintTime <= kDeferredRepaintMs) return;
        state.deferredRepaintTime = now;
    }
    if (g_engineHooks.repaintWithoutBlankWait != nullptr) g_engineHooks.repaintWithoutBlankWait();
}

// Inactive with an image to show, that image is painted (not while minimised); otherwise, once the
// engine runs, the back screen is shown again when it is the draw screen.
void PaintClient(const Rect& update) {
    const WINDOWSTATE& state = g_windowState;
    const ENGINEHOOKS& hooks = g_engineHooks;
    if (state.active == 0 && state.runInBackground == 0 && AskHook(hooks.isInactiveImageSet)) {
        if (state.minimised == 0 && hooks.paintInactiveImage != nullptr) hooks.paintInactiveImage();
        return;
    }
    if (g_runState.initialised != 0 && AskHook(hooks.isBackScreenDrawn)) RepaintForPaint(update);
}

LRESULT OnPaint(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    WINDOWSTATE& state = g_windowState;
    state.paintSeen = 1;
    PaintInfo paint{};
    if (!BeginPaint(window, &paint)) return DefWindowProc(window, message, wParam, lParam);
    if (state.windowMode == 1) {
        state.painting = 1;
        PaintClient(paint.update);
        state.painting = 0;
    }
    EndPaint(window, paint);
    return 0;
}

bool IsDeviceDrawingFullScreen() {
    return g_windowState.windowMode == 0 && AskHook(g_engineHooks.isDirect3DDrawing);
}

void SwitchDeviceDialogMode(int flag) {
    if (g_engineHooks.setDeviceDialogMode != nullptr) g_engineHooks.setDeviceDialogMode(flag);
}

bool OnHitTest(LRESULT* result) {
    Point cursor{};
    if (!IsDeviceDrawingFullScreen() || !GetCursorPos(&cursor) || cursor.y >= kMenuBarHitHeight) return false;
    *result = HTMENU;
    return true;
}

// The menu bar is kept, not drawn (the window system shows none), so showing it is the dialog mode and
// the cursor, which a visible menu keeps on screen.
void ShowDeviceMenuOnHit(LPARAM lParam) {
    WINDOWSTATE& state = g_windowState;
    if (state.menuInUse == 0 || !IsDeviceDrawingFullScreen()) return;
    const LRESULT hit = static_cast<LRESULT>(LowWord(static_cast<std::uintptr_t>(lParam)));
    if (hit == HTMENU || hit == HTCAPTION) {
        if (state.menuAutoShowCount >= kMaxMenuAutoShows) return;
        ++state.menuAutoShowCount;
        SwitchDeviceDialogMode(1);
        SetCursorVisibility(-1);
        return;
    }
    if (hit != 0 && state.menuAutoShowCount > 0) {
        SwitchDeviceDialogMode(0);
        state.menuAutoShowCount = 0;
    }
}

// Clicks are logged; a cursor the engine hid stays hidden whatever the system shows over the window.
void OnMouse(std::uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            RecordMouseClick(MOUSECLICK_LEFT);
            break;
        case WM_RBUTTONDOWN:
            RecordMouseClick(MOUSECLICK_RIGHT);
            break;
        case WM_MBUTTONDOWN:
            RecordMouseClick(MOUSECLICK_MIDDLE);
            break;
        default:
            break;
    }
    if (g_windowState.cursorShown == 0) {
        SetCursorImage(false);
        while (ShowCursor(false) >= 0) {
        }
    }
}

void CountWheel(std::int32_t* total, WPARAM wParam) {
    *total += static_cast<std::int16_t>(HighWord(wParam)) > 0 ? 1 : -1;
}

// The message's own handling; true when it gives the result and the default procedure must not run.
bool HandleMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                   LRESULT* result) {
    WINDOWSTATE& state = g_windowState;
    switch (message) {
        case WM_CREATE:
            if (state.windowRegion != nullptr) SetWindowRgn(window, state.windowRegion);
            return false;
        case WM_DESTROY:
            OnDestroy();
            return false;
        case WM_MOVE:
            RefreshWindowRect();
            if (state.windowMode == 1 && state.inModeChange == 0) UpdateClientOrigin(lParam);
            return false;
        case WM_SIZE:
            OnSize(wParam);
            return false;
        case WM_ACTIVATE:
            OnActivation(wParam, 0);
            return false;
        case WM_ACTIVATEAPP:
            if (wParam != 0) return false;
            OnActivation(wParam, 1);
            return false;
        case WM_PAINT:
            *result = OnPaint(window, message, wParam, lParam);
            return true;
        case WM_CLOSE:
            *result = OnClose(window);
            return true;
        case WM_NCHITTEST:
            return OnHitTest(result);
        case WM_SETCURSOR:
            ShowDeviceMenuOnHit(lParam);
            OnMouse(message);
            return false;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            OnMouse(message);
            return false;
        case WM_SYSCHAR:
            if (wParam == '\r' && state.altEnterSwitch != 0) {
                state.pendingModeSwitch = 1;
                *result = 0;
                return true;
            }
            return false;
        case WM_COMMAND:
            HandleMenuCommand(wParam);
            return false;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU && state.systemKeysOff != 0) {
                *result = 0;
                return true;
            }
            if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) {
                *result = 1;
                return true;
            }
            return false;
        case WM_MOUSEWHEEL:
            CountWheel(&state.wheelVertical, wParam);
            return false;
        case WM_MOUSEHWHEEL:
            CountWheel(&state.wheelHorizontal, wParam);
            return false;
        case WM_SIZING:
            HandleSizing(static_cast<int>(wParam), reinterpret_cast<Rect*>(lParam));
            return false;
        case WM_MOVING:
            HandleMoving(reinterpret_cast<Rect*>(lParam));
            return false;
        case WM_DROPFILES:
            KeepDroppedFiles(wParam);
            *result = 0;
            return true;
        case WM_KEYDOWN:
            QueueEditingKey(wParam);
            return false;
        case WM_CHAR:
            QueueTypedChar(wParam);
            return false;
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_SETCONTEXT:
        case WM_IME_NOTIFY:
            *result = HandleImeMessage(window, message, wParam, lParam);
            return true;
        case kInputMessageA:
            if (wParam == 1) {
                SetInputMessageFlagA();
            } else {
                ClearInputMessageFlagA();
            }
            return false;
        case kInputMessageB:
            if (wParam == 1) {
                SetInputMessageFlagB();
            } else {
                ClearInputMessageFlagB();
            }
            return false;
        default:
            // Messages a subsystem owns (the display change, music and socket notifications) go on to it.
            return g_engineHooks.handOffMessage != nullptr &&
                   g_engineHooks.handOffMessage(window, message, wParam, lParam, result);
    }
}

}  // namespace

LRESULT MainWindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    WINDOWSTATE& state = g_windowState;
    LRESULT userResult = 0;
    if (state.userWindowMode != 0 && state.userWindowProc != nullptr) {
        userResult = state.userWindowProc(window, message, wParam, lParam);
    }
    if (state.messageHook != nullptr) {
        state.messageHookHandled = 0;
        const LRESULT hookResult = state.messageHook(window, message, wParam, lParam);
        if (state.messageHookHandled != 0) return hookResult;
    }
    LRESULT result = 0;
    const bool ownResult = HandleMessage(window, message, wParam, lParam, &result);
    // The application's window answers as its own procedure did.
    if (state.userWindowMode != 0) return userResult;
    return ownResult ? result : DefWindowProc(window, message, wParam, lParam);
}

}  // namespace vorna
