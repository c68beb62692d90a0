// Inside the window layer: a region's rectangles as the window's copy holds them, and the shape they give
// the window on the video driver's side.
#pragma once

#include <vector>

#include "platform/window/messages.h"
#include "platform/window/region.h"

struct SDL_Window;

namespace plat::detail {

// False for an unknown region.
bool ReadRegionRects(RegionHandle region, std::vector<Rect>* rects);
bool WriteRegionRects(RegionHandle region, const std::vector<Rect>& rects);

// Cuts the window to the rectangles (null: the whole window again). True where the driver has no shapes;
// false on an X server without the shape extension.
bool ApplyWindowShape(SDL_Window* window, const std::vector<Rect>* rects);

}  // namespace plat::detail
