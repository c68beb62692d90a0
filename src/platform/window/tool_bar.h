// Tool bars: a row of buttons across the top of a window's client area, each showing one image of the
// bar's strip, with a command ID, a kind and a state. SDL draws none, so a bar is kept but not drawn; the
// window's owner still keeps its height free at the top of the client area, as it would for a drawn bar.
// Tool bars belong to the main thread.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

class ToolBar;
using ToolBarHandle = ToolBar*;

// Button kinds.
inline constexpr std::int32_t TOOLBUTTON_PUSH = 0;
inline constexpr std::int32_t TOOLBUTTON_CHECK = 1;
inline constexpr std::int32_t TOOLBUTTON_CHECKGROUP = 2;
inline constexpr std::int32_t TOOLBUTTON_SEPARATOR = 3;

// Button states.
inline constexpr std::int32_t TOOLSTATE_CHECKED = 0x01;
inline constexpr std::int32_t TOOLSTATE_PRESSED = 0x02;
inline constexpr std::int32_t TOOLSTATE_ENABLED = 0x04;
inline constexpr std::int32_t TOOLSTATE_HIDDEN = 0x08;

struct ToolButton {
    std::int32_t commandId;
    std::int32_t imageIndex;
    std::int32_t kind;
    std::int32_t state;
};

// A bar on the window whose button images are imageHeight tall. Null for a window that does not exist or
// a height below 1.
ToolBarHandle CreateToolBar(WindowHandle parent, int imageHeight);
// Closes the bar. False for an unknown bar.
bool DestroyToolBar(ToolBarHandle bar);

// Appends a button. False for an unknown bar.
bool AddToolButton(ToolBarHandle bar, const ToolButton& button);
// Removes the button at the index; those after it move down one. False for an unknown bar or index.
bool DeleteToolButton(ToolBarHandle bar, int index);
// -1 for an unknown bar.
int CountToolButtons(ToolBarHandle bar);
bool GetToolButton(ToolBarHandle bar, int index, ToolButton* button);

// The bar in its window's client coordinates: the whole client width at the top, as tall as a button
// (image and frame) with the bar's edges. False for an unknown bar.
bool GetToolBarRect(ToolBarHandle bar, Rect* rect);

}  // namespace plat
