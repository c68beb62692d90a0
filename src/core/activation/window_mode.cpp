/*
 * Switches the main window between windowed (windowMode 1) and full screen (any other value) and
 * keeps its size and position in line with the scale rates. ChangeWindowMode stores the flag,
 * which attaches or detaches the menu, then SwitchWindowStyle restyles and places the window, and
 * the graphics system rebuilds its device. FitWindowToScreen, HandleSizing and HandleMoving keep
 * size and position consistent afterwards. A window the user manages (userWindowMode non-zero) is
 * left alone by the style, fit and sizing steps.
 */
#include "core/activation/window_mode.h"

#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/menu/menu.h"
#include "core/menu/tool_bar.h"
#include "core/mouse/mouse.h"
#include "core/string/numeric.h"
#include "core/winapi/winapi_table.h"
#include "core/window/screen_size.h"
#include "core/window/window_sizing.h"
#include "core/window/window_state.h"
#include "core/window/window_styles.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

// The screen size times the scale rates, truncated: a 640×480 screen at rates 1.5 and 2.0 gives
// 960×960.
CLIENTSIZE ScaledScreenSize() {
    const CLIENTSIZE screen = QueryScreenSize();
    const WINDOWSTATE& state = g_windowState;
    return CLIENTSIZE{TruncateDoubleToInt(screen.width * state.scaleRateX),
                      TruncateDoubleToInt(screen.height * state.scaleRateY)};
}

CLIENTSIZE PresentClientSize(plat::WindowHandle window) {
    plat::Rect client{};
    plat::GetClientRect(window, &client);
    return CLIENTSIZE{client.right, client.bottom};
}

// Zero or negative rates become 1.0, so no size derived from them collapses to zero or turns
// negative.
void NormaliseScaleRates() {
    WINDOWSTATE& state = g_windowState;
    if (state.scaleRateX <= 0.0) state.scaleRateX = 1.0;
    if (state.scaleRateY <= 0.0) state.scaleRateY = 1.0;
}

void SwitchToWindowedStyle(WINDOWSTATE& state) {
    WriteLogText("ウインドウスタイルをウインドウモード用に変更します... ");
    WINDOWSTYLES styles =
        WindowedStyles(state.styleIndex, state.altEnterSwitch, state.sizeChangeable, state.layeredWindow);
    // Once the style has been applied WS_VISIBLE is kept, so the restyle does not hide a window
    // already shown.
    if (state.styleApplied != 0) styles.style |= plat::WS_VISIBLE;
    plat::SetWindowStyle(state.mainWindow, styles.style, styles.exStyle);

    NormaliseScaleRates();
    // By default the client size is the scaled screen plus the tool bar height. A one-shot size
    // replaces it, or with free sizing the present client area is kept, and neither of these adds
    // the tool bar.
    CLIENTSIZE client = ScaledScreenSize();
    client.height += MeasureToolBarHeight();
    if (state.oneShotClientSizeSet != 0) {
        client = CLIENTSIZE{state.oneShotClientWidth, state.oneShotClientHeight};
    } else if (state.freeClientSize != 0) {
        client = PresentClientSize(state.mainWindow);
    }
    // Grows the client rectangle by the frame of these styles, giving the outer size.
    const plat::Rect frame =
        plat::AdjustWindowRect(plat::Rect{0, 0, client.width, client.height}, styles.style, styles.exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Without a set position the window is centred on the desktop.
    int x = state.positionSet != 0 ? state.positionX : CentreOffset(state.desktopWidth, width);
    int y = state.positionSet != 0 ? state.positionY : CentreOffset(state.desktopHeight, height);
    // Dropping topmost first and then raising to the top removes the topmost placement that full
    // screen gave, while keeping the window in front.
    plat::SetWindowPos(state.mainWindow, plat::ZOrder::NotTopmost, x, y, width, height, 0);
    plat::SetWindowPos(state.mainWindow, plat::ZOrder::Top, x, y, width, height, 0);

    // A client area that starts off the screen is moved back onto it.
    plat::Point origin{0, 0};
    plat::ClientToScreen(state.mainWindow, &origin);
    // A client origin at (-8, 0) moves x right by 8, and the window is placed again.
    if (origin.x < 0 || origin.y < 0) {
        if (origin.x < 0) x -= origin.x;
        if (origin.y < 0) y -= origin.y;
        plat::SetWindowPos(state.mainWindow, plat::ZOrder::Top, x, y, width, height, 0);
    }
    SetCursorVisibility(1);
}

void SwitchToFullScreenStyle(WINDOWSTATE& state) {
    WriteLogText("ウインドウスタイルをフルスクリーンモード用に変更します... ");
    const CLIENTSIZE screen = QueryScreenSize();
    const WINDOWSTYLES styles = FullScreenStyles(state.styleIndex);
    plat::SetWindowStyle(state.mainWindow, styles.style, styles.exStyle);
    // clientRect covers the whole screen before the window is shown.
    state.clientRect = plat::Rect{0, 0, screen.width, screen.height};
    plat::ShowWindow(state.mainWindow, plat::ShowCommand::Show);
    plat::UpdateWindow(state.mainWindow);
    plat::SetWindowPos(state.mainWindow, plat::ZOrder::Topmost, 0, 0, screen.width, screen.height,
                       plat::SWP_NOREDRAW);
    // Full screen hides the cursor; windowed mode shows it.
    SetCursorVisibility(0);
}

}  // namespace

int ChangeWindowMode(int flag) {
    WINDOWSTATE& state = g_windowState;
    WriteLogText("ChangeWindowMode実行 \n");
    // A flag equal to the present mode does nothing and returns 0.
    if (flag == state.windowMode) return 0;
    // Before going full screen the engine may refuse: a non-zero prepareFullScreenSize result
    // returns -1 with the mode unchanged.
    if (flag == 0 && state.mainWindow != nullptr && state.userWindowMode == 0 &&
        g_engineHooks.prepareFullScreenSize != nullptr && g_engineHooks.prepareFullScreenSize() != 0) {
        return -1;
    }
    // styleApplied 1 makes the restyle keep WS_VISIBLE and stops FitWindowToScreen from restyling
    // again.
    state.styleApplied = 1;
    state.displayChanged = 0;
    StoreWindowModeFlag(flag);
    // Without a window, or when the user manages it, only the flag and the menu change.
    if (state.mainWindow == nullptr || state.userWindowMode != 0) return 0;

    state.inModeChange = 1;
    SwitchWindowStyle();
    // The graphics system re-creates its device for the new window mode, keeping the screen mode.
    const bool graphicsFollow = g_runState.graphicsOff == 0 && g_engineHooks.followWindowMode != nullptr;
    // The caller gets the device rebuild's result, or 0 with graphics off or no hook.
    const int result = graphicsFollow ? g_engineHooks.followWindowMode() : 0;
    if (flag == 0) state.menuAutoShowCount = 0;
    state.inModeChange = 0;
    return result;
}

int StoreWindowModeFlag(int flag) {
    g_windowState.windowMode = flag;
    // Only 1 attaches the menu; any other flag counts as full screen and detaches it.
    if (flag == 1) {
        WriteLogText("ウインドウモードフラグが立てられました\n");
        AttachMenu();
    } else {
        WriteLogText("ウインドウモードフラグが倒されました\n");
        DetachMenu();
    }
    return 0;
}

int SwitchWindowStyle() {
    WINDOWSTATE& state = g_windowState;
    if (state.mainWindow == nullptr || state.userWindowMode != 0) return 0;
    if (state.windowMode == 1) {
        SwitchToWindowedStyle(state);
    } else {
        SwitchToFullScreenStyle(state);
    }
    WriteLogText("完了\n");
    plat::SetForegroundWindow(state.mainWindow);
    // The posted WM_SETCURSOR makes the cursor be set again once the message is handled under the
    // new style.
    plat::PostMessage(state.mainWindow, plat::WM_SETCURSOR, 0, 0);
    return 0;
}

int FitWindowToScreen() {
    WINDOWSTATE& state = g_windowState;
    if (state.userWindowMode != 0) return 0;
    NormaliseScaleRates();
    const CLIENTSIZE target = ScaledScreenSize();
    plat::Rect window{};
    plat::Rect client{};
    if (!plat::GetWindowRect(state.mainWindow, &window) || !plat::GetClientRect(state.mainWindow, &client))
        return 0;
    // clientRect keeps its left and top and takes the present client size.
    state.clientRect.right = state.clientRect.left + client.right;
    state.clientRect.bottom = state.clientRect.top + client.bottom;
    // The frame is the outer size minus the client: an 816×639 window with an 800×600 client gives
    // 16×39, added back to the fitted client below.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;

    const FITINPUT input{target, CLIENTSIZE{client.right, client.bottom}, state.freeClientSize,
                         state.oneShotClientSizeSet,
                         CLIENTSIZE{state.oneShotClientWidth, state.oneShotClientHeight}};
    const CLIENTSIZE size = ComputeFitClientSize(input);
    // A one-shot size on a resizable or freely sized window is used once; during initialisation it
    // is only marked for clearing, so it still applies to later fits in the same start-up.
    if (state.oneShotClientSizeSet != 0 && (state.sizeChangeable != 0 || state.freeClientSize != 0)) {
        if (g_runState.initialising != 0) {
            state.oneShotClientSizeDeferredClear = 1;
        } else {
            state.oneShotClientSizeSet = 0;
        }
    }
    int x = window.left;
    int y = window.top;
    // A set position is used once; outside initialisation it is dropped so later fits keep the
    // window where it stands.
    if (state.positionSet != 0) {
        x = state.positionX;
        y = state.positionY;
        if (g_runState.initialising == 0) state.positionSet = 0;
    }
    plat::MoveWindow(state.mainWindow, x, y, size.width + frameWidth,
                     size.height + frameHeight + MeasureToolBarHeight(), true);
    // A windowed window whose style was never applied gets it now.
    if (state.windowMode == 1 && state.styleApplied == 0) {
        state.styleApplied = 1;
        SwitchWindowStyle();
    }
    return 0;
}

int SetWindowScaleRates(double x, double y) {
    WINDOWSTATE& state = g_windowState;
    // A y of zero or less follows x, so (2, 0) scales both axes by 2; a non-positive x is stored
    // as 1.0.
    if (y <= 0.0) y = x;
    if (x == state.scaleRateX && y == state.scaleRateY) return 0;
    state.scaleRateX = x > 0.0 ? x : 1.0;
    state.scaleRateY = y > 0.0 ? y : 1.0;
    // The one-shot client size is dropped so the new rates decide the size, and a windowed window
    // is restyled to show it.
    state.oneShotClientSizeSet = 0;
    if (state.windowMode == 1) SwitchWindowStyle();
    return 0;
}

double GetWindowScaleRates(double* x, double* y) {
    NormaliseScaleRates();
    const WINDOWSTATE& state = g_windowState;
    // Full screen reports 1.0 for both axes, as the rates only shape the windowed size; the return
    // value repeats x.
    const double rateX = state.windowMode == 1 ? state.scaleRateX : 1.0;
    const double rateY = state.windowMode == 1 ? state.scaleRateY : 1.0;
    if (x != nullptr) *x = rateX;
    if (y != nullptr) *y = rateY;
    return rateX;
}

int GetDesktopMetrics(int* width, int* height, int* colorBits) {
    const WINDOWSTATE& state = g_windowState;
    plat::DesktopMetrics metrics{state.desktopWidth, state.desktopHeight, state.desktopColorBits};
    // Before initialisation has finished, the stored values are replaced by a fresh read of the
    // desktop.
    if (g_runState.initialised == 0) plat::ReadDesktopMetrics(&metrics);
    if (width != nullptr) *width = metrics.width;
    if (height != nullptr) *height = metrics.height;
    if (colorBits != nullptr) *colorBits = metrics.bitsPerPixel;
    return 0;
}

int EnableDesktopComposition(int flag) {
    WINDOWSTATE& state = g_windowState;
    // A request for the state already in force does nothing; otherwise the stored flag changes
    // even when the composition function is missing.
    if ((flag == 0) == (state.compositionDisabled != 0)) return 0;
    if (g_winApi.DwmEnableComposition != nullptr) g_winApi.DwmEnableComposition(flag != 0 ? 1 : 0);
    state.compositionDisabled = flag == 0 ? 1 : 0;
    return 0;
}

int ForceForegroundWindow(plat::WindowHandle window, int topmost) {
    plat::SetForegroundWindow(window);
    // Only 1 raises the main window to topmost, whichever window was passed, without moving,
    // sizing or redrawing it.
    if (topmost == 1) {
        plat::SetWindowPos(g_windowState.mainWindow, plat::ZOrder::Topmost, 0, 0, 0, 0,
                           plat::SWP_NOREDRAW | plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    }
    return 0;
}

void HandleSizing(int edge, plat::Rect* rect) {
    WINDOWSTATE& state = g_windowState;
    // Only a windowed window that the engine manages is constrained while it is dragged.
    if (state.windowMode != 1 || state.userWindowMode != 0 || rect == nullptr) return;
    plat::Rect window{};
    plat::Rect client{};
    if (!plat::GetWindowRect(state.mainWindow, &window) || !plat::GetClientRect(state.mainWindow, &client))
        return;
    NormaliseScaleRates();
    const SIZINGINPUT input{
        QueryScreenSize(),
        CLIENTSIZE{(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom},
        CLIENTSIZE{state.desktopWidth, state.desktopHeight},
        ScaledScreenSize(),
        state.freeClientSize != 0 || state.oneShotClientSizeSet != 0 ? 1 : 0,
        edge,
        *rect};
    // The rules correct the dragged rectangle from the frame, desktop, screen and scaled sizes,
    // whether sizing is free, and the edge; new scale rates they report replace the stored ones.
    const SIZINGRESULT result = ApplySizingRules(input);
    *rect = result.rect;
    if (result.scaleChanged != 0) {
        state.scaleRateX = result.scaleX;
        state.scaleRateY = result.scaleY;
    }
}

void HandleMoving(plat::Rect* rect) {
    const WINDOWSTATE& state = g_windowState;
    // In full screen the proposed rectangle is overwritten with the present one, so the window
    // stays where it is.
    if (state.windowMode == 0 && rect != nullptr) plat::GetWindowRect(state.mainWindow, rect);
}

}  // namespace vorna
