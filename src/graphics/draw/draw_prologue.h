// What every drawing call shares: the checks before a graph draw, the mask and subtract brackets around
// the back end, and the small graph queries the calls make.
#pragma once

#include "graphics/graph/graph_record.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

// BeginGraphDraw's answer when the draw goes ahead; any other value is the draw's result.
inline constexpr int kDrawProceeds = 1;

// The storage of the graph has device textures: the Direct3D back ends draw it.
bool GraphHasDeviceTexture(const GRAPHRECORD* graph);
// The record of the blend graph in force, or null.
const GRAPHRECORD* CurrentBlendGraph();
// 0 when the blend graph in force is valid, loaded and covers the whole graph it is read under, else -1.
int CheckBlendGraphSize(const GRAPHRECORD* graph);
// A graph showing a movie moves the movie to the frame its clock asks for (through the movie hook).
void AdvanceGraphMovie(const GRAPHRECORD* graph);

// Nothing to draw (no-draw setting, empty draw area) gives 0; an invalid or loading graph, or a blend
// graph that is invalid, loading or smaller than the graph, gives -1; else the window-inactive wait runs,
// the graph's movie advances, *record is set and kDrawProceeds returned.
int BeginGraphDraw(int graph, GRAPHRECORD** record);

bool IsMaskedDrawingOn();
bool NeedsSubtractEmulation(bool onDevice);
int OpenDrawBrackets(const INTRECT& rect, bool masked, bool emulated);
int CloseDrawBrackets(const INTRECT& rect, bool masked, bool emulated);

// Masked drawing and, when the device cannot subtract and the draw goes to it, the subtract emulation
// around the back end; returns the back end's result.
template <typename BackEnd>
int RunDrawBrackets(const INTRECT& rect, bool onDevice, BackEnd&& backEnd) {
    const bool masked = IsMaskedDrawingOn();
    const bool emulated = NeedsSubtractEmulation(onDevice);
    OpenDrawBrackets(rect, masked, emulated);
    const int result = backEnd();
    CloseDrawBrackets(rect, masked, emulated);
    return result;
}

}  // namespace vorna
