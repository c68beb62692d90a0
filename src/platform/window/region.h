// Regions: areas made of rectangles, which give a window its shape. A region is an object of its own,
// made from one rectangle and grown by uniting it with others. A window given a region shows only inside
// it; the window keeps a copy, so the region may change or be deleted afterwards without touching the
// window. Handles are checked against the live regions.
#pragma once

#include "platform/window/messages.h"

namespace plat {

class Region;
using RegionHandle = Region*;

// Right and bottom are exclusive; a rectangle without width or height makes an empty region.
RegionHandle CreateRectRegion(int left, int top, int right, int bottom);
// False for an unknown region.
bool DeleteRegion(RegionHandle region);
bool IsRegion(RegionHandle region);
// The destination becomes the union of the two others (any of the three may be the same region). False
// when one of them is unknown.
bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second);
bool IsPointInRegion(RegionHandle region, int x, int y);

// The window shows only inside the region, in coordinates of its client area; null shows it whole again.
// On X the shape extension cuts the window; other video drivers have no shapes and the region is kept
// as the window's state. False for a window that does not exist or belongs to another thread, an unknown
// region, or an X server without the shape extension.
bool SetWindowRgn(WindowHandle window, RegionHandle region);
// Copies the window's region into the region given; false when the window has none.
bool GetWindowRgn(WindowHandle window, RegionHandle region);

}  // namespace plat
