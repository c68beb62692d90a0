/*
 * Keeps each region as a Region in one process-wide LiveObjects registry and hands out its pointer
 * as the handle. The query and change functions take the registry's lock and check the handle with
 * Has before they touch the rectangles. A region is a list of non-empty rectangles that may
 * overlap. A union only joins the two lists, so the list grows and rectangles may repeat. A point
 * test scans the whole list. The detail functions let the window layer copy the list in and out
 * under the same lock.
 */
#include "platform/window/region.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/window/live_objects.h"
#include "platform/window/region_shape.h"

namespace plat {

class Region {
  public:
    // Possibly overlapping, never empty; a point is inside when one of them holds it.
    std::vector<Rect> rects;
};

namespace {

LiveObjects<Region>& Regions() {
    static LiveObjects<Region> regions;
    return regions;
}

bool IsEmpty(const Rect& rect) {
    // Inverted edges, such as right below left, count as empty; they are not swapped.
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool Holds(const Rect& rect, int x, int y) {
    // Half-open on both axes: for {0,0,10,10}, x 9 is inside and x 10 is outside.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

RegionHandle CreateRectRegion(int left, int top, int right, int bottom) {
    auto region = std::make_unique<Region>();
    const Rect rect{left, top, right, bottom};
    // An empty rectangle leaves the list empty. For example, (5,5,5,10) has zero width, so every
    // point test on that region is false.
    if (!IsEmpty(rect)) region->rects.push_back(rect);
    return Regions().Add(std::move(region));
}

bool DeleteRegion(RegionHandle region) {
    return Regions().Remove(region);
}

bool IsRegion(RegionHandle region) {
    LiveObjects<Region>& regions = Regions();
    const auto lock = regions.Lock();
    return regions.Has(region);
}

bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second) {
    LiveObjects<Region>& regions = Regions();
    const auto lock = regions.Lock();
    if (!regions.Has(destination) || !regions.Has(first) || !regions.Has(second)) return false;
    // Copied first: the destination may be one of the two.
    std::vector<Rect> united = first->rects;
    // Rectangles are not merged, so a region of 2 rectangles united with one of 3 holds 5. Uniting
    // a region with itself doubles its list.
    united.insert(united.end(), second->rects.begin(), second->rects.end());
    destination->rects = std::move(united);
    return true;
}

bool IsPointInRegion(RegionHandle region, int x, int y) {
    LiveObjects<Region>& regions = Regions();
    const auto lock = regions.Lock();
    if (!regions.Has(region)) return false;
    // With an empty list, any_of returns false.
    return std::any_of(region->rects.begin(), region->rects.end(),
                       [x, y](const Rect& rect) { return Holds(rect, x, y); });
}

namespace detail {

bool ReadRegionRects(RegionHandle region, std::vector<Rect>* rects) {
    LiveObjects<Region>& regions = Regions();
    const auto lock = regions.Lock();
    if (!regions.Has(region)) return false;
    *rects = region->rects;
    return true;
}

bool WriteRegionRects(RegionHandle region, const std::vector<Rect>& rects) {
    LiveObjects<Region>& regions = Regions();
    const auto lock = regions.Lock();
    if (!regions.Has(region)) return false;
    region->rects = rects;
    return true;
}

}  // namespace detail

}  // namespace plat
