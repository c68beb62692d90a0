// The mouse around the main window: whether the cursor shows, where it is in logical screen pixels, and
// the log of clicks.
#pragma once

namespace vorna {

// 1 show, 0 hide, -1 re-evaluate with the setting in force. Returns 0.
int SetCursorVisibility(int flag);
// The cursor position: in windowed mode relative to the client area and divided by the scale rates, so it
// is in pixels of the logical screen; in full screen as the screen has it. Returns 0.
int ReadMousePosition(int* x, int* y);
// Appends the button (1 left, 2 right, 4 middle) with the present position while fewer than 32 are logged.
void RecordMouseClick(int button);

struct MOUSEMAPPING {
    int windowed;
    int clientLeft;
    int clientTop;
    int toolBarHeight;
    double scaleX;
    double scaleY;
};

// A screen position in logical screen pixels (truncated).
void MapScreenToLogical(const MOUSEMAPPING& mapping, int screenX, int screenY, int* x, int* y);

}  // namespace vorna
