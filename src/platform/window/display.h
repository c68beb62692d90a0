// The display: its modes, the desktop's size and depth, and whether the screen saver may start while this
// process runs.
#pragma once

#include <vector>

#include "platform/window/messages.h"

namespace plat {

struct DisplayMode {
    int width;
    int height;
    int bitsPerPixel;
    int refreshRate;  // 0 when unknown
};

// The distinct modes of the first display, the desktop's own among them.
int CountDisplayModes();
bool ReadDisplayMode(int index, DisplayMode* mode);

// Shows the window full screen with the display in the listed mode of that size and depth (and refresh
// rate, unless 0); false when no such mode is listed or the display cannot take it.
bool SwitchDisplayMode(WindowHandle window, const DisplayMode& mode);
// The desktop's mode again, and the window back on the desktop; nothing when the window is not full
// screen.
void RestoreDisplayMode(WindowHandle window);

struct DesktopMetrics {
    int width;
    int height;
    int bitsPerPixel;  // a 24-bit desktop keeps 32 bits per pixel and is reported as 32
};

bool ReadDesktopMetrics(DesktopMetrics* metrics);

// A display a test describes, answering in place of the system's until it is taken away (null): its modes
// are listed as given, its desktop is reported as given (24 bits included, as a system that shows 24-bit
// pixels would), and a switch takes the first listed mode that fits the rule above unless a refused entry
// of that size and depth (any refresh rate) says the display cannot show it. The mode a switch put it in
// is kept in `current` (all zero on the desktop); the window itself is left as it is.
struct DisplayStandIn {
    std::vector<DisplayMode> modes;
    std::vector<DisplayMode> refused;
    DesktopMetrics desktop;
    DisplayMode current;
};

void UseDisplayStandIn(DisplayStandIn* display);

// Keeps the screen saver and display power-saving off while this process runs (true), or lets them start
// again (false). The setting ends with the process; nothing system-wide is changed.
void InhibitScreenSaver(bool inhibit);
bool IsScreenSaverInhibited();

}  // namespace plat
