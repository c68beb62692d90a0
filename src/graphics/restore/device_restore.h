// Device loss and restore: the lost device is never reset; the whole device is torn down and made anew,
// every handle's device objects are made again, and the graphs' pixels come back through the graph-restore
// handler (the engine's own reloads each graph's kept source).
#pragma once

#include <cstdint>

#include "graphics/drawstate/draw_state.h"

namespace vorna {

using DEVICERESTORECALLBACK = void (*)(int data);

// Called before the device objects are released and after the graphs are restored; none by default.
struct DEVICERESTOREHOOKS {
    DEVICERESTORECALLBACK beforeRelease;
    std::int32_t beforeReleaseData;
    DEVICERESTORECALLBACK afterRestore;
    std::int32_t afterRestoreData;
};

extern DEVICERESTOREHOOKS g_deviceRestoreHooks;

// null selects the engine's own restore. Returns 0.
int RegisterGraphRestoreHandler(GRAPHRESTOREHANDLER handler);
int HasGraphRestoreHandler();
// Runs the restore with background loading off, then puts the setting back. Returns 0.
int RunGraphRestore();
// Waits for the background-loading queue to empty, tears the device down and makes it again (with a new
// mode when modeChange is 1), then makes every device object again and restores the graphs. When no device
// can be made again, the software renderer draws from then on: the graphs move to memory images and are
// refilled. With software drawing in force there is no device to rebuild. Returns 0.
int RebuildGraphicsDevice(int colorBits, int modeChange, int width, int height, int refreshRate);
// A rebuild that keeps the screen mode.
int RestoreGraphicsDevice();
// Makes the device objects of the staging-texture cache and of every graph again. Returns 0.
int RecreateGraphDeviceObjects();
// Releases every graph's device objects and tears the device down (on deactivation of a full screen);
// nothing in software.
void ShutDownGraphicsDevice();

}  // namespace vorna
