// The mouse cursor: a display counter (drawn while it is not negative), an image that a window may switch
// off, its position in screen coordinates and a clip rectangle.
#pragma once

#include "platform/window/messages.h"

namespace plat {

// Raises or lowers the display counter and returns the new count.
int ShowCursor(bool show);
// False switches the cursor image off (as an empty cursor) until it is set again.
void SetCursorImage(bool arrow);
bool IsCursorDrawn();

// The cursor position in screen coordinates.
bool GetCursorPos(Point* position);
bool SetCursorPos(int x, int y);
// Keeps the cursor inside the screen rectangle (which must lie in one window's client area); null frees it.
bool ClipCursor(const Rect* screenRect);

}  // namespace plat
