// The graph-level software draws: a graph's image (and the blend graph's, when one is set) handed to the
// image-level routines of the software renderer on the software draw target. Each returns 0.
#pragma once

#include <cstdint>

#include "graphics/graph/graph_record.h"

namespace vorna {

int BlitGraphToSoftScreen(int x, int y, int transparent, const GRAPHRECORD* graph);
// Corners as given: x1 > x2 or y1 > y2 mirrors the graph.
int StretchGraphToSoftScreen(int x1, int y1, int x2, int y2, const GRAPHRECORD* graph, int transparent);
// Corners A, B, C, D: top-left, top-right, bottom-left, bottom-right of the graph.
int MapGraphQuadToSoftScreen(const GRAPHRECORD* graph, int xA, int yA, int xB, int yB, int xC, int yC, int xD,
                             int yD, int transparent);
// The same corners as floats, each truncated toward zero.
int MapGraphQuadToSoftScreenF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const GRAPHRECORD* graph, int transparent);
// Right and bottom exclusive, corners not reordered; color in the screen's pixel format.
int FillBoxOnSoftScreen(int x1, int y1, int x2, int y2, std::uint32_t color);
int FrameBoxOnSoftScreen(int x1, int y1, int x2, int y2, std::uint32_t color);

}  // namespace vorna
