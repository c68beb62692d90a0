/*
 * Cursor visibility and mouse position for the main window. SetCursorVisibility combines the
 * stored setting with the menu's visibility, so the cursor shows whenever the menu does, and
 * drives the platform's show counter to match. ReadMousePosition gathers the client origin,
 * tool-bar height and scale rates into a mapping that MapScreenToLogical applies, and
 * RecordMouseClick logs each click with that mapped position.
 */
#include "core/mouse/mouse.h"

#include "core/activation/window_mode.h"
#include "core/menu/menu.h"
#include "core/menu/tool_bar.h"
#include "core/string/numeric.h"
#include "core/window/window_state.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"

namespace vorna {

namespace {

void BringCursorCountTo(bool shown) {
    if (shown) {
        // The count each call returns is tested, and calls repeat until it crosses zero in the
        // wanted direction: at least 0 to show, below 0 to hide.
        while (plat::ShowCursor(true) < 0) {
        }
    } else {
        while (plat::ShowCursor(false) >= 0) {
        }
    }
}

}  // namespace

int SetCursorVisibility(int flag) {
    WINDOWSTATE& state = g_windowState;
    if (flag != -1) state.cursorVisible = flag;
    const int visible = state.cursorVisible == 1 || TestMenuVisible() != 0 ? 1 : 0;
    // With -1 the counter is driven and the cursor message posted even when the visibility looks
    // unchanged.
    if (flag != -1 && visible == state.cursorShown) return 0;
    BringCursorCountTo(visible != 0);
    if (state.mainWindow != nullptr) plat::PostMessage(state.mainWindow, plat::WM_SETCURSOR, 0, 0);
    state.cursorShown = visible;
    return 0;
}

void MapScreenToLogical(const MOUSEMAPPING& mapping, int screenX, int screenY, int* x, int* y) {
    int mappedX = screenX;
    int mappedY = screenY;
    if (mapping.windowed != 0) {
        mappedX = TruncateDoubleToInt((screenX - mapping.clientLeft) / mapping.scaleX);
        // Example: client left 100, scale 2.0 and screen x 300 give (300-100)/2 = 100. The
        // tool-bar height is also taken off y, because the bar sits at the top of the client area.
        mappedY = TruncateDoubleToInt((screenY - mapping.clientTop - mapping.toolBarHeight) / mapping.scaleY);
    }
    if (x != nullptr) *x = mappedX;
    if (y != nullptr) *y = mappedY;
}

int ReadMousePosition(int* x, int* y) {
    const WINDOWSTATE& state = g_windowState;
    plat::Point cursor{0, 0};
    plat::GetCursorPos(&cursor);
    double scaleX = 1.0;
    double scaleY = 1.0;
    GetWindowScaleRates(&scaleX, &scaleY);
    const MOUSEMAPPING mapping{state.windowMode == 1 ? 1 : 0,
                               state.clientRect.left,
                               state.clientRect.top,
                               MeasureToolBarHeight(),
                               scaleX,
                               scaleY};
    MapScreenToLogical(mapping, cursor.x, cursor.y, x, y);
    return 0;
}

void RecordMouseClick(int button) {
    WINDOWSTATE& state = g_windowState;
    // Once the log is full, later clicks are dropped.
    if (state.mouseClickCount >= kMaxMouseClicks) return;
    MOUSECLICK& click = state.mouseClicks[state.mouseClickCount++];
    click.button = button;
    ReadMousePosition(&click.x, &click.y);
}

}  // namespace vorna
