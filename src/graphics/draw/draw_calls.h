// The drawing calls: graphs at a position, stretched, mirrored, in part and on a free quadrilateral,
// caller vertex lists, boxes, clearing the draw screen and filling a graph with one colour. Each runs the
// common prologue and hands the work to the Direct3D back ends or, for graphs without a device texture
// (or boxes on the software screen), to the software renderer. 0 done or nothing to do, -1 failure.
#pragma once

#include <cstdint>

#include "graphics/batch/vertex_batch.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

// The handle that draws caller vertices without a texture.
inline constexpr int kNoTextureGraph = -5;

int DrawGraphAt(int x, int y, int graph, int transparent);
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
int DrawGraphStretchedF(float x1, float y1, float x2, float y2, int graph, int transparent);
int DrawGraphMirrored(int x, int y, int graph, int transparent);
int DrawGraphPart(int dx, int dy, int sx, int sy, int width, int height, int graph, int transparent,
                  int mirror);
int DrawGraphPartStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                            int graph, int transparent);
// The points where the graph's top-left, top-right, bottom-right and bottom-left corners land.
int DrawGraphQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int graph,
                   int transparent);
int DrawGraphQuadCore(int graph, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, int transparent, int spare);
// graph kNoTextureGraph draws untextured; primitiveType is a device primitive type.
int DrawVertexPolygons(const VERTEX2DTEX* vertices, int count, int primitiveType, int graph, int transparent);
// The graphics shut-down frees the scratch DrawVertexPolygons keeps between calls.
void FreeVertexPolygonScratch();
// color is a screen pixel value (MakeScreenColor).
int DrawFilledBox(int x1, int y1, int x2, int y2, std::uint32_t color);
int DrawBoxFrame(int x1, int y1, int x2, int y2, std::uint32_t color);
int DrawRectangle(int x1, int y1, int x2, int y2, std::uint32_t color, int fill);
// null, or a rectangle with a negative left or top, clears the whole draw screen. Always 0.
int EraseDrawScreen(const INTRECT* rect);
int ClearGraphToColor(int graph, int red, int green, int blue, int alpha, int background);

}  // namespace vorna
