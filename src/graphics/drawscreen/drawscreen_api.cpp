// The public flat functions of draw screens and the flip.
#include <vorna.h>

#include "graphics/drawscreen/draw_screen.h"

// Global-namespace entry points: each one forwards to the vorna function of the same name and
// returns its result.
int SelectDrawScreen(int screen) {
    return vorna::SelectDrawScreen(screen);
}
int SelectRenderTargetGraph(int index, int graph) {
    return vorna::SelectRenderTargetGraph(index, graph);
}
int FlipScreen() {
    return vorna::FlipScreen();
}
// rect points to four ints (left, top, right, bottom) that are copied into a plat::Rect; a null
// pointer behaves like FlipScreen.
int FlipScreenRect(const int* rect) {
    if (rect == nullptr) return vorna::FlipScreenRect(nullptr);
    const plat::Rect area{rect[0], rect[1], rect[2], rect[3]};
    return vorna::FlipScreenRect(&area);
}
int RepaintScreen() {
    return vorna::RepaintScreen();
}
int CopyScreenRectToGraph(int source, int x1, int y1, int x2, int y2, int destX, int destY, int graph) {
    return vorna::CopyScreenRectToGraph(source, x1, y1, x2, y2, destX, destY, graph);
}
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph) {
    return vorna::CaptureScreenToGraph(x1, y1, x2, y2, graph);
}
int SetVSyncWait(int flag) {
    return vorna::SetVSyncWait(flag);
}
int IsVSyncWaitOn() {
    return vorna::IsVSyncWaitOn();
}
int SetSmallScreenEmulation(int flag) {
    return vorna::SetSmallScreenEmulation(flag);
}
