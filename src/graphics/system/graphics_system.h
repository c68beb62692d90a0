// Starting and ending the whole graphics system (the device with its fall-back to the software renderer,
// the graph table, the software screens) and the screen modes: the display-mode list, the full-screen
// switch and the screen-mode change with its chain of fall-backs.
#pragma once

#include <cstdint>

#include "softrender/memimg/memimg.h"

namespace vorna {

struct SCREENMODEINFO {
    std::int32_t width;
    std::int32_t height;
    std::int32_t colorBits;
    std::int32_t refreshRate;
};

// The software renderer's screen and the text renderer's two scratch images (without and with alpha).
struct SOFTSCREENS {
    MEMIMG screen;
    MEMIMG scratch;
    MEMIMG scratchAlpha;
};

extern SOFTSCREENS g_softScreens;

int StartUpGraphicsSystem();
int ShutDownGraphicsSystem();
int SetUpGraphicsDevice();
int TearDownGraphicsDevice();
int CreateSoftScreen();
int ReleaseSoftScreens();

// Puts the display into the screen's mode and the window full screen over it (0), or -1.
int SwitchDisplayMode();
// The desktop's mode again; nothing when the display was not switched. Returns 0.
int RestoreDisplayMode();
int BuildDisplayModeList();
int FreeDisplayModeList();
int CountDisplayModes();
SCREENMODEINFO ReadDisplayMode(int index);
int IsDisplayModeAvailable(int width, int height, int colorBits);

int SetScreenDimensions(int width, int height);
int ReadScreenSize(int* width, int* height);
int ReadScreenColorBits();
int IsFullScreenMode();
// Full screen at the screen size: 0 when a display mode offers it, or when the device can emulate a 320 x
// 240 screen on 640 x 480; -1 when full screen cannot show it. A 320 x 240 screen enters the emulation here
// either way.
int PrepareFullScreenSize();
// WM_DISPLAYCHANGE in a window: follows the desktop's new mode, or posts WM_CLOSE when the engine cannot
// (no graph restore handler, a 24-bit desktop, a change to 8 bits, a desktop smaller than the screen).
int HandleDisplayChange(int colorBits, int width, int height);
// Dialog boxes over the device: the window procedure's request (a device closes its open scene first), and
// the menu's flag, kept in the window state and applied to a Direct3D device. Each returns 0.
int SetDeviceDialogMode(int flag);
int SetMenuDialogMode(int flag);
int GetMenuDialogMode();
// -1 for a value keeps the one in force; windowModeChange 1 restarts even when the mode stays the same.
// With the in-place setting only the device is made again and every handle lives on; otherwise the whole
// graphics system restarts. Either way the draw screen in force before is selected again.
int ApplyScreenMode(int width, int height, int colorBits, int windowModeChange, int refreshRate);

}  // namespace vorna
