// The public flat functions of drawing.
#include <vorna.h>

#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/fog_settings.h"
#include "graphics/draw/screen_color.h"

// Each global function passes its arguments unchanged to the function of the same name in vorna
// and returns its result.
int DrawGraphAt(int x, int y, int graph, int transparent) {
    return vorna::DrawGraphAt(x, y, graph, transparent);
}
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    return vorna::DrawGraphStretched(x1, y1, x2, y2, graph, transparent);
}
int DrawGraphStretchedF(float x1, float y1, float x2, float y2, int graph, int transparent) {
    return vorna::DrawGraphStretchedF(x1, y1, x2, y2, graph, transparent);
}
int DrawGraphMirrored(int x, int y, int graph, int transparent) {
    return vorna::DrawGraphMirrored(x, y, graph, transparent);
}
// mirror is passed through as the part draw's mirroring flag.
int DrawGraphPart(int dx, int dy, int sx, int sy, int width, int height, int graph, int transparent,
                  int mirror) {
    return vorna::DrawGraphPart(dx, dy, sx, sy, width, height, graph, transparent, mirror);
}
int DrawGraphPartStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                            int graph, int transparent) {
    return vorna::DrawGraphPartStretchedF(x1, y1, x2, y2, sx, sy, width, height, graph, transparent);
}
// The four points take the graph's top-left, top-right, bottom-right and bottom-left corners in
// that order.
int DrawGraphQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int graph,
                   int transparent) {
    return vorna::DrawGraphQuadF(x1, y1, x2, y2, x3, y3, x4, y4, graph, transparent);
}
// The colour is a screen pixel value, as MakeScreenColor builds.
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    return vorna::DrawRectangle(x1, y1, x2, y2, color, fill);
}
// A non-null rect is read as four ints: left, top, right and bottom. Null is passed on as null,
// which clears the whole draw screen.
int EraseDrawScreen(const int* rect) {
    if (rect == nullptr) return vorna::EraseDrawScreen(nullptr);
    const vorna::INTRECT area{rect[0], rect[1], rect[2], rect[3]};
    return vorna::EraseDrawScreen(&area);
}
int ClearGraphToColor(int graph, int red, int green, int blue, int alpha, int background) {
    return vorna::ClearGraphToColor(graph, red, green, blue, alpha, background);
}
// Corners may come in any order; they are sorted and clamped into the draw screen.
int SetClipArea(int x1, int y1, int x2, int y2) {
    return vorna::SetClipArea(x1, y1, x2, y2);
}
// A mode outside the known range is logged. Asking for the mode and parameter already in force
// returns 0 without a change.
int SetBlendingMode(int mode, int param) {
    return vorna::SetBlendingMode(mode, param);
}
int SetDrawBrightRgb(int red, int green, int blue) {
    return vorna::SetDrawBrightRgb(red, green, blue);
}
// An unchanged mode returns 0 without touching the device.
int SetSamplingMode(int mode) {
    return vorna::SetSamplingMode(mode);
}
int GetSamplingMode() {
    return vorna::GetSamplingMode();
}
// Position and range are clamped to 0..255. Graph -1 turns the blend graph off.
int SetWipeBlendGraph(int graph, int position, int range) {
    return vorna::SetWipeBlendGraph(graph, position, range);
}
int GetCurrentDrawScreen() {
    return vorna::GetCurrentDrawScreen();
}
int IsGraphHandleValid(int graph) {
    return vorna::IsGraphHandleValid(graph);
}
// MakeScreenColor and SplitScreenColor convert between channel values and a screen pixel value.
unsigned int MakeScreenColor(int red, int green, int blue) {
    return vorna::MakeScreenColor(red, green, blue);
}
int SplitScreenColor(unsigned int color, int* red, int* green, int* blue) {
    return vorna::SplitScreenColor(color, red, green, blue);
}
int ChangeFogMode(int mode) {
    return vorna::ChangeFogMode(mode);
}
int ChangeFogColor(int red, int green, int blue) {
    return vorna::ChangeFogColor(red, green, blue);
}
int ChangeFogRange(float start, float end) {
    return vorna::ChangeFogRange(start, end);
}
