// Window modes and the window's size and place: switching between windowed and full screen, restyling
// and fitting the window to the logical screen and its scale rates, the user's sizing, and the desktop.
#pragma once

#include "platform/window/messages.h"

namespace vorna {

// 1 windowed, 0 full screen. Before start-up only the flag is kept. Returns 0, or -1 when the screen size
// is no display mode for full screen.
int ChangeWindowMode(int flag);
int StoreWindowModeFlag(int flag);
int SwitchWindowStyle();
int FitWindowToScreen();
int SetWindowScaleRates(double x, double y);
double GetWindowScaleRates(double* x, double* y);
int GetDesktopMetrics(int* width, int* height, int* colorBits);
int EnableDesktopComposition(int flag);
// Makes the window the foreground window, and with topmost 1 the topmost one.
int ForceForegroundWindow(plat::WindowHandle window, int topmost);

// The window procedure's part: WM_SIZING rewrites the dragged rectangle, WM_MOVING in full screen keeps
// the window where it is.
void HandleSizing(int edge, plat::Rect* rect);
void HandleMoving(plat::Rect* rect);

}  // namespace vorna
