// The display: its modes, the desktop's size and depth, and whether the screen saver may start while this
// process runs.
#pragma once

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

struct DesktopMetrics {
    int width;
    int height;
    int bitsPerPixel;  // a 24-bit desktop keeps 32 bits per pixel and is reported as 32
};

bool ReadDesktopMetrics(DesktopMetrics* metrics);

// Keeps the screen saver and display power-saving off while this process runs (true), or lets them start
// again (false). The setting ends with the process; nothing system-wide is changed.
void InhibitScreenSaver(bool inhibit);
bool IsScreenSaverInhibited();

}  // namespace plat
