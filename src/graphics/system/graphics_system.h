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

int SwitchDisplayMode();
int BuildDisplayModeList();
int FreeDisplayModeList();
int CountDisplayModes();
SCREENMODEINFO ReadDisplayMode(int index);
int IsDisplayModeAvailable(int width, int height, int colorBits);

int SetScreenDimensions(int width, int height);
int ReadScreenSize(int* width, int* height);
int ReadScreenColorBits();
int IsFullScreenMode();
// Full screen at the screen size: 0 when a display mode offers it, or when a 320 x 240 screen is emulated
// on 640 x 480 (the emulation is entered here); -1 when full screen cannot show it.
int PrepareFullScreenSize();
// WM_DISPLAYCHANGE in a window: follows the desktop's new mode, or posts WM_CLOSE when the engine cannot
// (no graph restore handler, a 24-bit desktop, a change to 8 bits, a desktop smaller than the screen).
int HandleDisplayChange(int colorBits, int width, int height);
// -1 for a value keeps the one in force; windowModeChange 1 restarts even when the mode stays the same.
int ApplyScreenMode(int width, int height, int colorBits, int windowModeChange, int refreshRate);

}  // namespace vorna
