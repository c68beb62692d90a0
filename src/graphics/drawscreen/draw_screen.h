// Draw screens: where drawing goes (the back screen, the front screen or a render-target graph, with the
// draw area and the one-to-one 2D camera that go with it), the extra render targets of the device, the
// flip, the repaint, the sub back buffer, copies of screen rectangles into graphs, the vertical-sync and
// 320 x 240 emulation settings, and the output to a layered window.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"
#include "softrender/pixel/pixel_image.h"

namespace plat {
struct DeviceContextRecord;
}

namespace vorna {

// The values SelectDrawScreen takes besides DRAWSCREEN_BACK and DRAWSCREEN_FRONT, treated like them.
inline constexpr int DRAWSCREEN_BACK_ALIAS = -3;
inline constexpr int DRAWSCREEN_FRONT_ALIAS = -5;

// 0; -1 before the graphics system started, for a graph that is not a render target, or any other value.
int SelectDrawScreen(int screen);
// Target 0 is the draw screen; graph -1 (or any value that is no loaded graph) detaches target n. A graph
// already recorded in target n is bound to the device again, so that a rebuilt device gets it back.
int SelectRenderTargetGraph(int index, int graph);
int FlipScreen();
// 0; -1 before initialisation or while quitting.
int FlipScreenRect(const plat::Rect* rect);
int RepaintScreen();
// 0; -1 when the sub back buffer cannot be made.
int SwitchToSubBackBuffer();
// source: a screen value or a graph. 0 / -1.
int CopyScreenRectToGraph(int source, int x1, int y1, int x2, int y2, int destX, int destY, int graph);
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph);
int SetVSyncWait(int flag);
int IsVSyncWaitOn();
// Takes effect at the next start of the graphics system. Returns 0.
int SetSmallScreenEmulation(int flag);
// image null with a device context: the context's pixels are shown instead.
void PresentLayeredWindow(const PIXELIMAGE* image, plat::DeviceContextRecord* dc, int alpha,
                          int premultiplied);
// Frees the bitmap the layered output keeps between frames.
void ReleaseLayeredWindowBitmap();

}  // namespace vorna
